// Linking of mod code: each code mod gets its code handle, then its references, imports,
// callbacks, hooks, section addresses and replacements of game functions are bound.
#include <cstring>
#include <sstream>

#include <Transmute/context.hpp>
#include <Transmute/live_generator.hpp>

#include "librecomp/error.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/mod_management.hpp"
#include "librecomp/mods/code_handle.hpp"
#include "librecomp/mods/mod_context.hpp"
#include "librecomp/mods/mod_hooks.hpp"

namespace recomp::mods {
namespace {

// Turns loaded code mods into callable functions and ties them to the game and to each other.
// create_code_handle builds a mod's handle from a prebuilt library or by live recompiling, opens
// its native libraries and records its functions at their load addresses. link_mod_code then binds
// what the mod refers to and patches the game functions it replaces. Linking looks up exports and
// events in other active mods, so their handles must exist first, and hook_slots must already be
// filled. unlink_mods takes the patches, stubs and callbacks back.
constexpr const char* self_dependency = ".";
// Names under this dependency are looked up among the runtime's own exports and events, while the
// one above points back into the mod itself.
constexpr const char* runtime_dependency = "*";

std::string location_text(uint32_t section_rom, uint32_t vram) {
    std::ostringstream text;
    text << "section: 0x" << std::hex << section_rom << " func: 0x";
    // The width applies only to the next value written, so it pads vram and not the section.
    // 0x1000 and 0x400 give "section: 0x1000 func: 0x00000400".
    text.width(8);
    text.fill('0');
    text << vram;
    return text.str();
}

bool is_offline(const std::filesystem::path& root) {
    static constexpr std::string_view suffix = ".offline.nrm";
    const std::string text = root.string();
    return text.size() >= 12 && text.ends_with(suffix);
}

} // namespace

// The mod's recompiled code is asked first and its native libraries second, so a name in both
// resolves to the recompiled one. Without a code handle only native exports can be found, and null
// means neither has the name.
recomp_func_t* ModEntry::find_export(const std::string& name) const {
    if (auto it = exports_by_name.find(name); it != exports_by_name.end() && code_handle) {
        return code_handle->get_function_handle(it->second);
    }
    auto it = native_exports_by_name.find(name);
    return it != native_exports_by_name.end() ? it->second : nullptr;
}

std::optional<uint32_t> ModEntry::find_event(const std::string& name) const {
    auto it = events_by_name.find(name);
    if (it == events_by_name.end() || !code_handle) {
        return std::nullopt;
    }
    // Event numbers in a mod start at its own base: local event 2 with base 10 is global event 12.
    // The base lives in the code handle, so without one no number can be given.
    return static_cast<uint32_t>(it->second) + code_handle->get_base_event_index();
}

CodeLoadFailure ModContext::create_code_handle(ModEntry& mod, uint32_t base_event_index, std::string& detail) {
    const Transmute::Context& context = *mod.recompiler_context;
    // Hooks on a game function that this mod replaces are tied to the mod's replacement, keyed by
    // its function index. Entry and return hooks are kept apart because one function can have
    // both.
    std::unordered_map<size_t, size_t> entry_hooks, return_hooks;
    for (const Transmute::FunctionReplacement& replacement : context.replacements) {
        for (bool at_return : {false, true}) {
            auto slot = hook_slots.find({replacement.original_section_vrom, replacement.original_vram, at_return});
            if (slot == hook_slots.end()) {
                continue;
            }
            (at_return ? return_hooks : entry_hooks).try_emplace(replacement.func_index, slot->second);
            // The list grows on demand, as slots may turn up in any order.
            if (slot->second >= hooks_served_by_replacements.size()) {
                hooks_served_by_replacements.resize(slot->second + 1);
            }
            hooks_served_by_replacements[slot->second] = true;
        }
    }
    const RuntimeServices services = runtime_services(base_event_index);

    if (is_offline(mod.manifest.mod_root_path)) {
        // Prebuilt code cannot have hook calls generated into it, so an offline mod whose
        // replacement is hooked is refused.
        if (!entry_hooks.empty() || !return_hooks.empty()) {
            return CodeLoadFailure::OfflineModHooked;
        }
        std::filesystem::path library = mod.manifest.mod_root_path;
        // Only the last extension is swapped: "name.offline.nrm" leads to "name.offline.so" beside
        // it.
        library.replace_extension(".so");
        auto handle = std::make_unique<DynamicLibraryCodeHandle>(library, context, services);
        if (!handle->good()) {
            // A library built for another symbol file names the array that is too small.
            detail = handle->bad_symbol().empty() ? library.string() : library.string() + ":" + handle->bad_symbol();
            // Drops a handle left from before, so a failed load does not leave the mod with old
            // code.
            mod.code_handle.reset();
            return CodeLoadFailure::OfflineLibraryFailed;
        }
        std::string version_detail;
        // The version is read before the move below, which leaves handle empty.
        const CodeLoadFailure version = check_mod_api_version(handle->get_api_version(), version_detail);
        mod.code_handle = std::move(handle);
        if (version != CodeLoadFailure::Good) {
            detail = version_detail.empty() ? library.string() : library.string() + ":" + version_detail;
            return version;
        }
    } else {
        // The hook maps are moved in, so they must not be read after this point.
        mod.code_handle = std::make_unique<LiveRecompilerCodeHandle>(context, services, std::move(entry_hooks),
                                                                     std::move(return_hooks),
                                                                     std::vector<size_t>{}, false);
        if (!mod.code_handle->good()) {
            mod.code_handle.reset();
            detail.clear();
            return CodeLoadFailure::RecompileFailed;
        }
    }

    // Cleared before the libraries are opened, so that no function pointer from an earlier load is
    // found by find_export.
    mod.native_exports_by_name.clear();
    for (const NativeLibraryManifest& library : mod.manifest.native_libraries) {
        const CodeLoadFailure result = open_native_library(mod, library, detail);
        if (result != CodeLoadFailure::Good) {
            return result;
        }
    }

    for (size_t i = 0; i < context.functions.size(); ++i) {
        const Transmute::Function& function = context.functions[i];
        // The section index is used on two lists of separate origin, so it must fit both before
        // either is read.
        if (function.section_index >= context.sections.size() ||
            function.section_index >= mod.section_load_addresses.size()) {
            return CodeLoadFailure::SymbolParseFailed;
        }
        // Moves the function from its linked address to its loaded one. Linked at 0x80100040 in a
        // section at 0x80100000 that was loaded at 0x80800000, it ends up at 0x80800040.
        const uint32_t vram = function.vram - context.sections[function.section_index].ram_addr +
                              mod.section_load_addresses[function.section_index];
        add_function(static_cast<int32_t>(vram), mod.code_handle->get_function_handle(i));
    }
    return CodeLoadFailure::Good;
}

// Needs both recompiler_context and code_handle, which it dereferences at once. A failure returns
// in the middle of the work and leaves earlier bindings and patches in place; unlink_mods is what
// removes them.
CodeLoadFailure ModContext::link_mod_code(ModEntry& mod, size_t mod_index,
                                          const std::unordered_map<recomp_func_t*, PatchFunctionTags>& base_patched,
                                          std::string& detail) {
    const Transmute::Context& context = *mod.recompiler_context;
    ModCodeHandle& handle = *mod.code_handle;
    CodeLoadFailure result = handle.populate_reference_symbols(context, detail);
    if (result != CodeLoadFailure::Good) {
        return result;
    }
    auto dependency_id = [&](uint64_t index) {
        // An index past the list gives an empty name instead of reading outside it.
        return index < context.dependency_names.size() ? context.dependency_names[index] : std::string();
    };
    auto active_mod = [&](const std::string& id) -> ModEntry* {
        auto it = active_mods_by_id.find(id);
        return it != active_mods_by_id.end() ? &opened_mods[it->second] : nullptr;
    };
    // Makes a stub that can be called like an ordinary recompiled function but passes a fixed
    // third argument to target. The stub is kept in trampolines so that unlink_mods can free it;
    // null means it could not be made.
    auto trampoline = [&](void (*target)(uint8_t*, recomp_context*, uint64_t), uint64_t argument) -> recomp_func_t* {
        Transmute::ShimFunction shim;
        if (!Transmute::create_shim_function(shim, target, argument)) {
            return nullptr;
        }
        trampolines.push_back(shim);
        return shim.entry;
    };

    for (size_t i = 0; i < context.imports.size(); ++i) {
        const std::string& name = context.imports[i].name;
        const std::string d = dependency_id(context.imports[i].dependency_index);
        recomp_func_t* function = nullptr;
        if (d == self_dependency) {
            function = mod.find_export(name);
        } else if (d == runtime_dependency) {
            function = find_base_export(name);
            if (function == nullptr) {
                // Tried only when no base export has the name. These functions need to know which
                // mod calls them, so the stub carries mod_index.
                if (ContextExport with_caller = find_context_export(name)) {
                    // The stub passes a uint64_t, while context exports are written with a size_t
                    // index. The build stops where the two are different types, since the call
                    // would not match.
                    static_assert(std::is_same_v<ContextExport, void (*)(uint8_t*, recomp_context*, uint64_t)>);
                    function = trampoline(with_caller, mod_index);
                    if (function == nullptr) {
                        detail = "Failed to make a call stub for " + name;
                        return CodeLoadFailure::InternalError;
                    }
                }
            }
        } else if (ModEntry* other = active_mod(d)) {
            function = other->find_export(name);
        } else if (mod.manifest.dependencies_by_id.count(d) != 0) {
            // A declared dependency that is not active does not stop linking; the program ends
            // only if the function is called. The argument holds the import in the upper half and
            // the mod in the lower: import 3 of mod 5 is 0x0000000300000005.
            function = trampoline(unmet_dependency_handler, (uint64_t{i} << 32) | mod_index);
            if (function == nullptr) {
                detail = "Failed to make a call stub for " + name;
                return CodeLoadFailure::InternalError;
            }
        } else {
            detail = "Failed to find import dependency while loading code: " + d;
            return CodeLoadFailure::InternalError;
        }
        // Reached when the dependency itself was found but does not export the name.
        if (function == nullptr) {
            detail = d + ":" + name;
            return CodeLoadFailure::ImportMissing;
        }
        handle.set_imported_function(i, function);
    }

    for (const Transmute::Callback& callback : context.callbacks) {
        // at() throws on an index outside the list.
        const Transmute::DependencyEvent& event = context.dependency_events.at(callback.dependency_event_index);
        const std::string d = dependency_id(event.dependency_index);
        std::optional<uint32_t> global;
        if (d == self_dependency) {
            global = mod.find_event(event.event_name);
        } else if (d == runtime_dependency) {
            const int64_t base = find_base_event(event.event_name);
            // find_base_event signals an unknown event with -1, which must be filtered before the
            // cast would turn it into a large valid-looking number.
            if (base != -1) {
                global = static_cast<uint32_t>(base);
            }
        } else if (ModEntry* other = active_mod(d)) {
            global = other->find_event(event.event_name);
        } else {
            // A callback on an absent optional dependency is simply not registered, as its event
            // cannot occur. An absent dependency that is not optional, or was never declared, is
            // an error.
            auto declared = mod.manifest.dependencies_by_id.find(d);
            if (declared != mod.manifest.dependencies_by_id.end() &&
                mod.manifest.dependencies[declared->second].optional) {
                continue;
            }
            detail = "Failed to find callback dependency while loading code: " + d;
            return CodeLoadFailure::InternalError;
        }
        if (!global) {
            detail = d + ":" + event.event_name;
            return CodeLoadFailure::CallbackEventMissing;
        }
        add_event_callback(*global, mod_index, handle.get_function_handle(callback.function_index));
    }

    for (const Transmute::FunctionHook& hook : context.hooks) {
        const bool at_return = (hook.flags & Transmute::FunctionHook::at_return) != 0;
        // The key includes at_return, so hooks at the entry and at the return of one function have
        // separate slots.
        auto slot = hook_slots.find({hook.original_section_vrom, hook.original_vram, at_return});
        if (slot == hook_slots.end()) {
            detail = "Failed to register hook";
            return CodeLoadFailure::InternalError;
        }
        add_hook_callback(slot->second, mod_index, handle.get_function_handle(hook.func_index));
    }

    // Bounded by both lists, so a section without a load address is left unset.
    for (size_t i = 0; i < context.sections.size() && i < mod.section_load_addresses.size(); ++i) {
        handle.set_local_section_address(i, mod.section_load_addresses[i]);
    }

    // The checks below come before the patch, so a refused replacement leaves its game function
    // unchanged.
    for (const Transmute::FunctionReplacement& replacement : context.replacements) {
        recomp_func_t* game = find_function_by_rom(replacement.original_section_vrom,
                                                   static_cast<int32_t>(replacement.original_vram));
        if (game == nullptr) {
            detail = location_text(replacement.original_section_vrom, replacement.original_vram);
            return CodeLoadFailure::ReplacedFunctionMissing;
        }
        // A function already patched by the base program may be replaced only when the replacement
        // carries the forced flag.
        if ((replacement.flags & Transmute::FunctionReplacement::forced) == 0 && base_patched.count(game) != 0) {
            detail = location_text(replacement.original_section_vrom, replacement.original_vram);
            return CodeLoadFailure::ReplacesBasePatch;
        }
        // The first mod to replace a function keeps it, and detail names that mod so the conflict
        // can be reported.
        if (auto it = replaced_functions.find(game); it != replaced_functions.end()) {
            detail = it->second.mod_id;
            return CodeLoadFailure::ReplacementConflict;
        }
        ReplacedFunction& record = replaced_functions[game];
        // The original bytes must be copied before patching overwrites them, since unlink_mods
        // restores the function from this copy.
        std::memcpy(record.saved_code.data(), reinterpret_cast<const void*>(game), record.saved_code.size());
        record.mod_id = mod.manifest.mod_id;
        patch_native_function(game, handle.get_function_handle(replacement.func_index));
    }
    return CodeLoadFailure::Good;
}

// Game functions are restored first, while the records of their original bytes still exist; those
// records are cleared only afterwards. The mods' code handles are not released here.
void ModContext::unlink_mods() {
    for (const auto& [function, record] : replaced_functions) {
        restore_native_code(function, record.saved_code);
    }
    replaced_functions.clear();
    active_mods_by_id.clear();
    hook_slots.clear();
    hooks_served_by_replacements.clear();
    // Frees the stubs made for imports; until the mods are linked again, their import pointers to
    // those stubs must not be called.
    for (Transmute::ShimFunction& shim : trampolines) {
        Transmute::free_shim_function(shim);
    }
    trampolines.clear();
    clear_event_callbacks();
    clear_hook_callbacks();
}

void unmet_dependency_handler(uint8_t*, recomp_context*, uint64_t argument) {
    // Splits the argument packed by link_mod_code: the cast keeps the lower 32 bits, and the shift
    // brings down the upper ones.
    const size_t mod_index = static_cast<uint32_t>(argument);
    const size_t import_index = static_cast<uint32_t>(argument >> 32);
    // The lookups fall back to empty text, so the message is still shown when the mod or import is
    // not found.
    const std::string name = mod_display_name_at(mod_index).value_or("");
    const auto [dependency, function] = mod_import(mod_index, import_index).value_or(std::pair<std::string, std::string>{});
    show_error("Fatal error in mod \"" + name + "\": Called function \"" + function + "\" in unmet optional dependency \"" +
               dependency + "\".\n");
    fatal_exit(__FILE__, __LINE__, "unmet_dependency_handler", 1);
}

} // namespace recomp::mods
