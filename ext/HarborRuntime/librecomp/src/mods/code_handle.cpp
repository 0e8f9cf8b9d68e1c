// Code handles: ahead-of-time libraries wired through their symbol contract, and live
// translation of a mod's MIPS code.
#include "librecomp/mods/code_handle.hpp"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <sstream>

#include <Transmute/context.hpp>
#include <Transmute/live_generator.hpp>

#include "librecomp/functions.hpp"
#include "librecomp/mips.hpp"
#include "librecomp/mods/manifest.hpp"
#include "librecomp/mods/mod_context.hpp"
#include "librecomp/mods/mod_hooks.hpp"
#include "librecomp/sections.hpp"
#include "solstice/threads.hpp"

namespace recomp::mods {
namespace {

// The runtime's entries in the forms mod code calls them with.
recomp_func_t* lookup_function(uint32_t vram) { return get_function(static_cast<int32_t>(vram)); }
// The site borrows the characters of from->name, so it is good only during this call, and from
// must not be null.
recomp_func_t* lookup_function_from(uint32_t vram, const Transmute::CallerSite* from) {
    const CallSite site{from->name.c_str(), from->vram};
    return get_function(static_cast<int32_t>(vram), &site);
}
void status_write(recomp_context* ctx, uint32_t value) { cop0_status_write(ctx, value); }
uint32_t status_read(recomp_context* ctx) { return static_cast<uint32_t>(cop0_status_read(ctx)); }

// Yields null when the library is closed or lacks the name. The type is the caller's claim;
// nothing checks it against the library.
template <typename T>
T* find(const NativeLibrary& library, const char* name) {
    return static_cast<T*>(library.symbol(name));
}

// Calls of game functions that a library's reference-symbol array stands for, in the order
// the library was built with.
template <typename Visit>
void for_each_reference_call(const Transmute::Context& context, Visit visit) {
    // Sections and their relocations are visited in stored order, without merging repeats: two
    // calls of one function take two slots. The constructor counts with this walk and
    // populate_reference_symbols fills with it, so a change here moves every slot index.
    for (const Transmute::Section& section : context.sections) {
        for (const Transmute::Reloc& reloc : section.relocs) {
            if (reloc.type == 4 && reloc.is_reference && reloc.target_section != Transmute::section_index_event &&
                reloc.target_section != Transmute::section_index_import) {
                visit(reloc.target_section, reloc.target_section_offset);
            }
        }
    }
}

std::string missing_reference_text(uint16_t section, uint32_t offset) {
    std::ostringstream text;
    // std::hex stays in force for both numbers, though only the offset carries a prefix: section
    // 18 at offset 64 reads "section: 12 func offset: 0x40".
    text << "section: " << std::hex << section << " func offset: 0x" << offset;
    return text.str();
}

// Sets the protection of every page of [address, address + size).
bool protect_range(void* address, size_t size, int protection) {
    const uintptr_t page = static_cast<uintptr_t>(getpagesize());
    // mprotect demands a page-aligned start, while the length may end mid-page and still covers
    // that page. With 4096-byte pages, 12 bytes at 0x1FFA become start 0x1000 and length 0x1006,
    // so both touched pages change.
    const uintptr_t start = reinterpret_cast<uintptr_t>(address) & ~(page - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(address) + size;
    return mprotect(reinterpret_cast<void*>(start), end - start, protection) == 0;
}

// The pages stay executable while they are written: other threads run other code that shares
// them (the main loop's own functions sit beside the game's routines).
void write_code(void* address, const void* bytes, size_t size) {
    protect_range(address, size, PROT_READ | PROT_WRITE | PROT_EXEC);
    std::memcpy(address, bytes, size);
    protect_range(address, size, PROT_READ | PROT_EXEC);
    // Comes after the copy, so that instructions fetched from the old bytes are not run again.
    __builtin___clear_cache(static_cast<char*>(address), static_cast<char*>(address) + size);
}

} // namespace

// Gathers the runtime entries that both kinds of code handle wire in; of these, only the event
// index comes from the caller.
RuntimeServices runtime_services(uint32_t base_event_index) {
    RuntimeServices services;
    services.base_event_index = base_event_index;
    services.recomp_trigger_event = recomp_trigger_event;
    // Ahead-of-time libraries are given this plain lookup, while live translation takes the next
    // one, which also tells who is calling.
    services.get_function = lookup_function;
    services.get_function_from = lookup_function_from;
    services.cop0_status_write = status_write;
    services.cop0_status_read = status_read;
    services.switch_error = switch_error;
    services.do_break = do_break;
    // Passed on as a pointer rather than a copy: the code reads current addresses through it, and
    // the table must outlive that code.
    services.reference_section_addresses = loaded_section_address_table();
    return services;
}

// A path or load failure is not thrown; callers find out through is_open().
NativeLibrary::NativeLibrary(const std::filesystem::path& path) {
    // Always a path, never a bare name that the loader would look for in its own folders.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec) {
        return;
    }
    // RTLD_NOW resolves every undefined function during loading, so a library with an unmet one
    // fails here instead of in the middle of a call.
    handle_ = dlopen(absolute.c_str(), RTLD_NOW);
    if (handle_ != nullptr) {
        // The version is a variable in the library, not a function. Without it api_version_ keeps
        // its initial value.
        if (const int32_t* version = find<int32_t>(*this, "recomp_api_version")) {
            api_version_ = *version;
        }
    }
}

// Addresses obtained from symbol() must not be used after this, because closing may unmap the
// library.
NativeLibrary::~NativeLibrary() {
    if (handle_ != nullptr) {
        dlclose(handle_);
    }
}

void* NativeLibrary::symbol(const std::string& name) const {
    return handle_ != nullptr ? dlsym(handle_, name.c_str()) : nullptr;
}

// Asks the loader for the ELF symbol entry behind the address, whose st_size is the object's size
// in bytes as recorded at link time. An unknown address yields 0, which a caller needing any space
// at all treats as too small.
size_t NativeLibrary::symbol_size(const void* address) const {
    Dl_info info;
    void* entry = nullptr;
    if (dladdr1(address, &info, &entry, RTLD_DL_SYMENT) == 0 || entry == nullptr) {
        return 0;
    }
    return static_cast<const ElfW(Sym)*>(entry)->st_size;
}

// Works in stages: resolve the functions, find the contract's variables, compare the array sizes,
// and only then write into the library. A failure at any stage returns before the first write, so
// callers must check good() before using the handle.
DynamicLibraryCodeHandle::DynamicLibraryCodeHandle(const std::filesystem::path& library_path,
                                                   const Transmute::Context& context,
                                                   const RuntimeServices& services)
    : library_(std::make_unique<NativeLibrary>(library_path)) {
    if (!library_->is_open()) {
        return;
    }
    functions_.resize(context.functions.size());
    for (size_t i = 0; i < context.functions.size(); ++i) {
        const std::string& name = context.functions[i].name;
        // Function i stays at index i of the context. One without a name is looked up by position,
        // so index 7 becomes "mod_func_7".
        functions_[i] = reinterpret_cast<recomp_func_t*>(library_->symbol(name.empty() ? "mod_func_" + std::to_string(i) : name));
        if (functions_[i] == nullptr) {
            return;
        }
    }

    // Set before the lookups because fixed() can only clear it. A miss does not end the lookups;
    // the test after them catches it.
    is_good_ = true;
    auto fixed = [&](const char* name) {
        void* address = library_->symbol(name);
        if (address == nullptr) {
            is_good_ = false;
        }
        return address;
    };
    imported_funcs_ = static_cast<recomp_func_t**>(fixed("imported_funcs"));
    reference_symbol_funcs_ = static_cast<recomp_func_t**>(fixed("reference_symbol_funcs"));
    base_event_index_ = static_cast<uint32_t*>(fixed("base_event_index"));
    // The symbol is a function-pointer variable inside the library, so what is found is the
    // address of that pointer, to be filled in below.
    auto* trigger_event = static_cast<decltype(services.recomp_trigger_event)*>(fixed("recomp_trigger_event"));
    auto* get_function_var = static_cast<decltype(services.get_function)*>(fixed("get_function"));
    auto* status_write_var = static_cast<decltype(services.cop0_status_write)*>(fixed("cop0_status_write"));
    auto* status_read_var = static_cast<decltype(services.cop0_status_read)*>(fixed("cop0_status_read"));
    auto* switch_error_var = static_cast<decltype(services.switch_error)*>(fixed("switch_error"));
    auto* do_break_var = static_cast<decltype(services.do_break)*>(fixed("do_break"));
    // This one is a pointer to be aimed at the runtime's table, whereas section_addresses is an
    // array stored in the library itself.
    auto* sections_var = static_cast<const uint32_t**>(fixed("reference_section_addresses"));
    section_addresses_ = static_cast<uint32_t*>(fixed("section_addresses"));
    if (!is_good_) {
        return;
    }

    // The library writes by index into its arrays: each must hold what this context needs.
    for_each_reference_call(context, [&](uint16_t, uint32_t) { ++reference_count_; });
    // The counts are kept because the setters check their indices against them later.
    imported_count_ = context.imports.size();
    section_count_ = context.sections.size();
    const struct {
        const char* name;
        const void* address;
        size_t needed;
    } arrays[] = {
        {"imported_funcs", imported_funcs_, imported_count_ * sizeof(recomp_func_t*)},
        {"reference_symbol_funcs", reference_symbol_funcs_, reference_count_ * sizeof(recomp_func_t*)},
        {"section_addresses", section_addresses_, section_count_ * sizeof(uint32_t)},
    };
    for (const auto& array : arrays) {
        // An array that needs nothing is skipped, since its size may well be 0. With three
        // imports, 24 bytes are needed, and a 16-byte imported_funcs is refused with its name left
        // in bad_symbol_.
        if (array.needed > 0 && library_->symbol_size(array.address) < array.needed) {
            is_good_ = false;
            bad_symbol_ = array.name;
            return;
        }
    }

    *base_event_index_ = services.base_event_index;
    *trigger_event = services.recomp_trigger_event;
    *get_function_var = services.get_function;
    *status_write_var = services.cop0_status_write;
    *status_read_var = services.cop0_status_read;
    *switch_error_var = services.switch_error;
    *do_break_var = services.do_break;
    *sections_var = services.reference_section_addresses;
}

bool DynamicLibraryCodeHandle::good() { return is_good_ && library_->is_open(); }

int32_t DynamicLibraryCodeHandle::get_api_version() { return library_->api_version(); }

void DynamicLibraryCodeHandle::set_imported_function(size_t import_index, recomp_func_t* function) {
    // An index beyond the context's imports is ignored, as the size check vouched for no more room
    // than that.
    if (import_index < imported_count_) {
        imported_funcs_[import_index] = function;
    }
}

// Fills one slot per reference call, in the order the constructor counted them. On a missing
// function the slots before it stay filled, and detail names the missing one.
CodeLoadFailure DynamicLibraryCodeHandle::populate_reference_symbols(const Transmute::Context& context,
                                                                     std::string& detail) {
    size_t n = 0;
    CodeLoadFailure result = CodeLoadFailure::Good;
    for_each_reference_call(context, [&](uint16_t section, uint32_t offset) {
        // The walk cannot be stopped from inside, so after the first failure the remaining visits
        // do nothing and detail keeps the first missing function.
        if (result != CodeLoadFailure::Good) {
            return;
        }
        recomp_func_t* function = get_section_function(section, offset);
        if (function == nullptr) {
            detail = missing_reference_text(section, offset);
            result = CodeLoadFailure::ReferenceSymbolMissing;
            return;
        }
        // Holds the write inside the checked array even if this context has more calls than the
        // constructor's.
        if (n < reference_count_) {
            reference_symbol_funcs_[n] = function;
        }
        ++n;
    });
    return result;
}

// Reads the library's own variable, so it needs a handle whose good() is true.
uint32_t DynamicLibraryCodeHandle::get_base_event_index() { return *base_event_index_; }

void DynamicLibraryCodeHandle::set_local_section_address(size_t section_index, uint32_t address) {
    if (section_index < section_count_) {
        section_addresses_[section_index] = address;
    }
}

recomp_func_t* DynamicLibraryCodeHandle::get_function_handle(size_t function_index) {
    // at() throws std::out_of_range for an index the context did not have.
    return functions_.at(function_index);
}

// Translates each function of the context to machine code in memory, in index order. With
// regenerated set, the code's local sections are resolved through the runtime's section table
// instead of an array owned by this handle.
LiveRecompilerCodeHandle::LiveRecompilerCodeHandle(const Transmute::Context& context,
                                                   const RuntimeServices& services,
                                                   std::unordered_map<size_t, size_t> entry_hooks,
                                                   std::unordered_map<size_t, size_t> return_hooks,
                                                   std::vector<size_t> game_section_indices, bool regenerated)
    : base_event_index_(services.base_event_index) {
    if (!regenerated) {
        // Sized before its data() pointer goes into the inputs below. Growing the vector later
        // could move it away from the translated code that reads it.
        local_section_addresses_.assign(context.sections.size(), 0);
    }
    Transmute::LiveInputs inputs;
    inputs.base_event_index = services.base_event_index;
    inputs.cop0_status_write = services.cop0_status_write;
    inputs.cop0_status_read = services.cop0_status_read;
    inputs.switch_error = services.switch_error;
    inputs.do_break = services.do_break;
    inputs.get_function = services.get_function_from;
    inputs.syscall_handler = nullptr; // the mod system has none: a syscall fails the translation
    inputs.pause_self = solstice::pause_self;
    inputs.trigger_event = services.recomp_trigger_event;
    inputs.reference_section_addresses = services.reference_section_addresses;
    inputs.local_section_addresses =
        regenerated ? services.reference_section_addresses : local_section_addresses_.data();
    inputs.run_hook = run_hook;
    // Both hook maps go from a function's index in the context to its hook slot.
    for (const auto& [function, slot] : entry_hooks) {
        inputs.entry_hooks.emplace(function, slot);
    }
    for (const auto& [function, slot] : return_hooks) {
        inputs.return_hooks.emplace(function, slot);
    }
    inputs.section_slot_indices.assign(game_section_indices.begin(), game_section_indices.end());

    Transmute::LiveGenerator generator(context.functions.size(), inputs);
    // The translator requires a text stream; what it writes there is dropped.
    std::ostringstream discard;
    bool translated = true;
    // The first function that fails ends the loop, since a partly translated mod is of no use.
    for (size_t i = 0; i < context.functions.size() && translated; ++i) {
        translated = Transmute::recompile_function_live(generator, context, i, discard, {}, true);
    }
    // Finished even after a failure, so code_ is never null once the constructor is done; is_good_
    // carries the outcome.
    code_ = std::make_unique<Transmute::GeneratedCode>(generator.finish());
    is_good_ = translated && code_->good;
}

// Defaulted here, where GeneratedCode is a complete type that unique_ptr can delete.
LiveRecompilerCodeHandle::~LiveRecompilerCodeHandle() = default;

void LiveRecompilerCodeHandle::set_imported_function(size_t import_index, recomp_func_t* function) {
    code_->set_import_target(import_index, reinterpret_cast<void*>(function));
}

// Works from the list of references the generated code collected itself, so the context is not
// needed. It stops at the first missing function, with the earlier targets already set.
CodeLoadFailure LiveRecompilerCodeHandle::populate_reference_symbols(const Transmute::Context&,
                                                                     std::string& detail) {
    for (size_t i = 0; i < code_->num_reference_symbols(); ++i) {
        const uint64_t key = code_->reference_symbol(i);
        // The key packs the section into its low 16 bits and the offset into its upper 32:
        // 0x0000004000000005 means section 5, offset 0x40.
        const uint16_t section = static_cast<uint16_t>(key & 0xFFFF);
        const uint32_t offset = static_cast<uint32_t>(key >> 32);
        recomp_func_t* function = get_section_function(section, offset);
        if (function == nullptr) {
            detail = missing_reference_text(section, offset);
            return CodeLoadFailure::ReferenceSymbolMissing;
        }
        code_->set_reference_symbol_target(i, reinterpret_cast<void*>(function));
    }
    return CodeLoadFailure::Good;
}

void LiveRecompilerCodeHandle::set_local_section_address(size_t section_index, uint32_t address) {
    // For regenerated code the vector is empty, so every call is ignored and the runtime's table
    // stays untouched.
    if (section_index < local_section_addresses_.size()) {
        local_section_addresses_[section_index] = address;
    }
}

recomp_func_t* LiveRecompilerCodeHandle::get_function_handle(size_t function_index) {
    return code_->functions.at(function_index);
}

CodeLoadFailure check_mod_api_version(int32_t version, std::string& detail) {
    if (version == 1) {
        return CodeLoadFailure::Good;
    }
    // -1 stands for a library that states no version; detail is left as it was, which
    // open_native_library relies on.
    if (version == -1) {
        return CodeLoadFailure::ApiVersionMissing;
    }
    // Shown unsigned, so -2 reads as 4294967294.
    detail = std::to_string(static_cast<uint32_t>(version));
    return CodeLoadFailure::ApiVersionUnsupported;
}

// Loads one library for the mod and registers its listed exports. A failure undoes nothing: the
// library stays in the mod's list, along with the exports registered before it.
CodeLoadFailure open_native_library(ModEntry& mod, const NativeLibraryManifest& library, std::string& detail) {
    // The name was checked as a plain file name when the manifest was read, so the path stays
    // in the mods folder and the loader never searches its own paths for it.
    const std::string file_name = library.name + ".so";
    // Libraries sit beside the mod, not inside it: for a root path of mods/a.bin and the name x,
    // this is x.so in the mods folder.
    const std::filesystem::path path =
        std::filesystem::absolute(mod.manifest.mod_root_path).parent_path() / file_name;
    // The mod entry owns the library, which has to stay loaded as long as any of the registered
    // function pointers may be called.
    mod.native_libraries.push_back(std::make_unique<NativeLibrary>(path));
    const NativeLibrary& opened = *mod.native_libraries.back();
    if (!opened.is_open()) {
        detail = file_name;
        return CodeLoadFailure::LibraryFailed;
    }
    std::string version_text;
    const CodeLoadFailure version = check_mod_api_version(opened.api_version(), version_text);
    if (version != CodeLoadFailure::Good) {
        // An empty version_text means the version is missing, so only the file is named; a version
        // of 2 gives "x.so:2".
        detail = version_text.empty() ? file_name : file_name + ":" + version_text;
        return version;
    }
    for (const std::string& name : library.exports) {
        // The map is shared by all of the mod's libraries, so a name clashes whether it repeats
        // within one list or across two.
        if (mod.native_exports_by_name.count(name) != 0) {
            detail = name;
            return CodeLoadFailure::DuplicateExports;
        }
        void* function = opened.symbol(name);
        if (function == nullptr) {
            detail = library.name + ":" + name;
            return CodeLoadFailure::NativeExportMissing;
        }
        mod.native_exports_by_name.emplace(name, reinterpret_cast<recomp_func_t*>(function));
    }
    return CodeLoadFailure::Good;
}

// Redirects a function by overwriting its first bytes with a jump to the destination. The old
// bytes are not kept here, so whoever wants restore_native_code later must save them beforehand.
void patch_native_function(recomp_func_t* function, recomp_func_t* destination) {
    uint8_t jump[patch_size] = {0x48, 0xB8};
    const uint64_t target = reinterpret_cast<uint64_t>(destination);
    // The full 64-bit address fills bytes 2 to 9, so the destination may lie at any distance. The
    // two bytes set next bring the sequence to 12.
    std::memcpy(jump + 2, &target, sizeof target);
    jump[10] = 0xFF;
    jump[11] = 0xE0;
    write_code(reinterpret_cast<void*>(function), jump, sizeof jump);
}

// The saved bytes must come from this same function, taken before it was patched; they go back
// through the same page-protection steps.
void restore_native_code(recomp_func_t* function, const std::array<uint8_t, saved_code_size>& saved) {
    write_code(reinterpret_cast<void*>(function), saved.data(), saved.size());
}

} // namespace recomp::mods
