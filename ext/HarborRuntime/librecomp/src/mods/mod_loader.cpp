// Loading the active mods of a game at its start: selection and preparation, the one ROM patch,
// dependencies, placement of the code mods' sections in emulated memory with their events and
// hook slots, their code and its links. A failed step undoes the load so the game never runs
// with half of its mods.
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <utility>

#include <Transmute/context.hpp>
#include <Transmute/live_generator.hpp>
#include <Transmute/symbol_file.hpp>

#include "librecomp/cart.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/mods/bps.hpp"
#include "librecomp/mods/code_handle.hpp"
#include "librecomp/mods/mod_context.hpp"
#include "librecomp/mods/mod_hooks.hpp"
#include "version_order.hpp"

namespace recomp::mods {
namespace {

// The MIPS relocation for a whole 32-bit address word, the one kind that place_mod_sections
// resolves itself.
constexpr uint32_t mips_reloc_32 = 2;
// Bytes left free after each placed section, added once its end has been rounded up to 16.
constexpr uint32_t section_gap = 0x400;

std::string version_text(const Version& v) {
    return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
}

// A failure's detail; every number is passed as unsigned long long.
template <typename... Numbers>
std::string hex_text(const char* format, Numbers... numbers) {
    // Longer text is cut at 159 characters. Since every number is widened first, formats must use
    // the ll conversions, such as %llu and 0x%llx.
    char text[160];
    std::snprintf(text, sizeof text, format, static_cast<unsigned long long>(numbers)...);
    return text;
}

bool has_content(const ModEntry& mod, ModContentTypeId type) {
    return std::find(mod.content_type_ids.begin(), mod.content_type_ids.end(), type) != mod.content_type_ids.end();
}

bool holds_game(const ModEntry& mod, GameIndex game) {
    return std::find(mod.game_indices.begin(), mod.game_indices.end(), game) != mod.game_indices.end();
}

// Functions of the mod's code as the lookup knows them: (placed VRAM, index).
template <typename Visit>
void for_each_placed_function(const ModEntry& mod, Visit&& visit) {
    // A function keeps its distance from the start of its section. One at 0x80001040, in a section
    // linked at 0x80001000 and placed at 0x81000000, is visited as 0x81000040. Functions whose
    // section has no load address are passed over. The mod must have its recompiler_context.
    const Transmute::Context& context = *mod.recompiler_context;
    for (size_t i = 0; i < context.functions.size(); ++i) {
        const Transmute::Function& function = context.functions[i];
        if (function.section_index < context.sections.size() &&
            function.section_index < mod.section_load_addresses.size()) {
            visit(function.vram - context.sections[function.section_index].ram_addr +
                      mod.section_load_addresses[function.section_index],
                  i);
        }
    }
}

} // namespace

// Needs active_mods_by_id complete, because a mod may depend on one that comes later in the list.
// It gathers every failure of the mod instead of stopping at the first.
std::vector<std::pair<LoadFailure, std::string>> ModContext::check_dependencies(ModEntry& mod) {
    std::vector<std::pair<LoadFailure, std::string>> failures;
    // Even a mod whose dependencies are all optional loses runtime toggling.
    if (!mod.manifest.dependencies.empty()) {
        mod.runtime_toggleable = false;
    }
    for (const Dependency& dependency : mod.manifest.dependencies) {
        if (dependency.optional) {
            continue;
        }
        auto it = active_mods_by_id.find(dependency.mod_id);
        if (it == active_mods_by_id.end()) {
            failures.emplace_back(LoadFailure::MissingDependency, dependency.mod_id);
            continue;
        }
        ModEntry& present = opened_mods[it->second];
        // The version asked for is a minimum: with 1.2.0 required, 1.1.5 fails while 1.2.0 and
        // 1.3.0 pass.
        if (version_less(present.manifest.version, dependency.version)) {
            failures.emplace_back(LoadFailure::WrongDependencyVersion,
                                  "requires mod \"" + dependency.mod_id + "\" " + version_text(dependency.version) +
                                      ", got " + version_text(present.manifest.version));
        }
        // The other side of the link is pinned as well, since switching it off would take it from
        // under the mod that needs it.
        present.runtime_toggleable = false;
    }
    return failures;
}

// Parses the mod's symbols, copies its sections into emulated memory and moves the addresses
// stored in them to match. The load addresses, event numbers and hook slots are recorded only
// after every check has passed; until then used_bytes stays 0. A failure can leave bytes already
// copied to memory, so the caller must give up the load.
CodeLoadFailure ModContext::place_mod_sections(uint8_t* rdram, const std::unordered_map<uint32_t, uint16_t>& section_map,
                                               ModEntry& mod, uint32_t load_address, bool hooks_allowed,
                                               uint32_t& used_bytes, std::string& detail) {
    used_bytes = 0;
    bool has_symbols = false;
    bool has_code = false;
    std::string symbols_refusal;
    std::string code_refusal;
    const std::vector<uint8_t> symbols =
        mod.manifest.file_handle->read_file("mod_syms.bin", has_symbols, symbols_refusal);
    std::vector<uint8_t> code = mod.manifest.file_handle->read_file("mod_binary.bin", has_code, code_refusal);
    // A code file that is there but was refused is not a missing one; no code of the failures
    // names it, so it counts as a symbol file that does not parse, with the reason as the detail.
    if (!symbols_refusal.empty() || !code_refusal.empty()) {
        detail = !symbols_refusal.empty() ? symbols_refusal : code_refusal;
        return CodeLoadFailure::SymbolParseFailed;
    }
    if (has_symbols && !has_code) {
        return CodeLoadFailure::SymbolsWithoutCodeFile;
    }
    if (has_code && !has_symbols) {
        return CodeLoadFailure::CodeFileWithoutSymbols;
    }
    mod.recompiler_context = std::make_unique<Transmute::Context>();
    Transmute::Context& context = *mod.recompiler_context;
    if (Transmute::read_mod_symbol_file(symbols.data(), symbols.size(), code.data(), code.size(), section_map,
                                        context) != Transmute::SymbolFileResult::Ok) {
        return CodeLoadFailure::SymbolParseFailed;
    }
    // Hooks are built in by translating the game function again, which needs its original bytes;
    // load_mods allows them only when it has those.
    if (!hooks_allowed && !context.hooks.empty()) {
        return CodeLoadFailure::HooksUnavailable;
    }

    // The name tables are emptied first, so a mod loaded a second time does not keep names from
    // its earlier load.
    mod.exports_by_name.clear();
    mod.events_by_name.clear();
    mod.index_exports();
    mod.index_events();

    for (const std::string& dependency : context.dependency_names) {
        // The names "*" and "." need no entry in the manifest; any other must be declared there,
        // so that check_dependencies has seen it.
        if (dependency != "*" && dependency != "." && mod.manifest.dependencies_by_id.count(dependency) == 0) {
            return CodeLoadFailure::UndeclaredDependency;
        }
    }

    // The symbol file is outside input: every section must come from the code file and land in
    // the writable part of emulated memory, so the copies below cannot run off either.
    std::vector<uint32_t> addresses(context.sections.size());
    // Held in 64 bits so that adding section sizes cannot wrap past the end-of-memory check.
    uint64_t cursor = load_address;
    for (size_t i = 0; i < context.sections.size(); ++i) {
        const Transmute::Section& section = context.sections[i];
        // A fixed-address section keeps the address it was linked for. Nothing is copied for it
        // and the cursor does not move.
        if (section.fixed_address) {
            addresses[i] = section.ram_addr;
            continue;
        }
        // The bytes from the file and the zeroed ones behind them are placed as one block, so the
        // memory check must cover both.
        const uint64_t span = uint64_t{section.size} + section.bss_size;
        // The failure names the section: a user sees this line, not the loader's output.
        if (uint64_t{section.rom_addr} + section.size > code.size()) {
            detail = hex_text("section %llu (0x%llx bytes from 0x%llx) lies outside the code file of 0x%llx bytes", i,
                              section.size, section.rom_addr, code.size());
            return CodeLoadFailure::SymbolParseFailed;
        }
        if (cursor + span > rdram_rw_end_vaddr) {
            detail = hex_text("section %llu (0x%llx bytes) does not fit in writable memory at 0x%llx", i, span, cursor);
            return CodeLoadFailure::SymbolParseFailed;
        }
        addresses[i] = static_cast<uint32_t>(cursor);
        copy_to_rdram(rdram, addresses[i], code.data() + section.rom_addr, section.size, "mod loader");
        fill_rdram(rdram, addresses[i] + section.size, 0, section.bss_size, "mod loader");
        // The end is rounded up to 16 and the gap added: from 0x81000000 with a span of 0x1234,
        // the next section starts at 0x81001640.
        cursor = ((cursor + span + 15) & ~uint64_t{15}) + section_gap;
    }
    // The cursor may end past the end of memory by the last gap; what the mods use must not.
    const uint64_t used = cursor - load_address;

    // A second pass, because a word may point into a section that comes later in the list, whose
    // address is known only once all are placed.
    for (size_t s = 0; s < context.sections.size(); ++s) {
        const Transmute::Section& section = context.sections[s];
        for (const Transmute::Reloc& reloc : section.relocs) {
            // Other relocation types, and those against references, are left untouched here.
            if (reloc.type != mips_reloc_32 || reloc.is_reference) {
                continue;
            }
            if (reloc.target_section >= context.sections.size()) {
                detail = hex_text("a relocation of section %llu names section %llu, which the mod does not have", s,
                                  reloc.target_section);
                return CodeLoadFailure::SymbolParseFailed;
            }
            // This wraps when the address is below the section, but the test below checks that
            // case first. The whole word must fit: in a section of 0x100 bytes, offset 0xFC is the
            // last one accepted.
            const uint64_t offset = uint64_t{reloc.address} - section.ram_addr;
            if (reloc.address < section.ram_addr || (offset & 3) != 0 ||
                offset + 4 > uint64_t{section.size} + section.bss_size) {
                detail = hex_text("a relocation of section %llu at 0x%llx lies outside it", s, reloc.address);
                return CodeLoadFailure::SymbolParseFailed;
            }
            const Transmute::Section& target = context.sections[reloc.target_section];
            const uint32_t word = addresses[s] + static_cast<uint32_t>(offset);
            // A fixed-address section may name any address; its words must still be memory.
            if (!rdram_range_ok(word, 4)) {
                detail = hex_text("a relocation of section %llu at 0x%llx lies outside emulated memory", s, word);
                return CodeLoadFailure::SymbolParseFailed;
            }
            // The word moves by as much as its target section did. With the target linked at
            // 0x80002000 and placed at 0x81000400, a stored 0x80002010 becomes 0x81000410. A move
            // downwards works too, through unsigned wrapping, and a fixed-address target adds 0.
            store_u32(rdram, word, load_u32(rdram, word) + (addresses[reloc.target_section] - target.ram_addr));
        }
    }

    mod.section_load_addresses = std::move(addresses);
    // The last gap counts as used, which keeps the next mod apart from this one, but it is cut off
    // at the end of writable memory.
    used_bytes = static_cast<uint32_t>(std::min<uint64_t>(used, uint64_t{rdram_rw_end_vaddr} - load_address));
    // The mod owns the event numbers from the old value up to the new one. With 10 base events and
    // 3 in the first mod, that mod has 10 to 12 and the next starts at 13.
    next_event_index += static_cast<uint32_t>(context.events.size());
    for (const Transmute::FunctionHook& hook : context.hooks) {
        const HookSlotKey key{hook.original_section_vrom, hook.original_vram,
                              (hook.flags & Transmute::FunctionHook::at_return) != 0};
        // A key that is already there keeps its slot, so mods that hook the same place share one.
        // Entry and return differ in the key and get separate slots; numbers run from 0 without
        // holes.
        hook_slots.try_emplace(key, hook_slots.size());
    }
    // Moved last, because the checks and copies above read from code.
    context.binary = std::move(code);
    return CodeLoadFailure::Good;
}

// Works in stages over all the mods. Within a stage the mods after a failed one are still tried,
// so that the user sees the problems together, but no later stage starts after a failure. An empty
// result means no failure was found; used_bytes tells how much memory from load_address on the
// mods took.
std::vector<ModLoadFailure> ModContext::load_mods(const recomp::GameEntry& game, const std::string& game_mode,
                                                  uint8_t* rdram, uint32_t load_address, uint32_t& used_bytes) {
    used_bytes = 0;
    // Mod events are numbered after the game's own.
    next_event_index = static_cast<uint32_t>(recomp::base_event_count());
    code_mods.clear();

    // The bytes hooked game functions are translated from: the stored image as the load found
    // it, or its decompressed code. A ROM patch below replaces the stored image; the image it
    // replaces is kept until the load returns, so the view stays good without a copy.
    std::vector<uint8_t> decompressed;
    std::vector<uint8_t> replaced_rom;
    std::span<const uint8_t> rom_bytes;
    if (game.has_compressed_code) {
        // Compressed code without a decompressor leaves rom_bytes empty. Mods can then still load,
        // but one with hooks is refused.
        if (game.decompress_rom != nullptr) {
            decompressed = game.decompress_rom(recomp::get_rom());
            rom_bytes = decompressed;
        }
    } else {
        rom_bytes = recomp::get_rom();
    }
    const bool hooks_allowed = !rom_bytes.empty();
    const std::unordered_map<recomp_func_t*, PatchFunctionTags> base_patched = recomp::get_patched_functions();

    const std::optional<GameIndex> game_index = find_game(game.mod_game_id);
    if (!game_index) {
        return {{game.mod_game_id, LoadFailure::InvalidGame, {}}};
    }
    if (!replaced_functions.empty() || active_game != -1) {
        std::printf("Mods already loaded!\n");
        return {};
    }

    // A ROM patch that failed returned without undoing the selection; its mods are not active.
    active_mods_by_id.clear();
    std::vector<ModLoadFailure> failures;
    // Undoes whatever the stages so far have done; unload_mods copes with a load stopped at any of
    // them.
    auto fail = [&]() {
        unload_mods();
        return failures;
    };

    std::vector<size_t> active;
    for (size_t i = 0; i < opened_mods.size(); ++i) {
        ModEntry& mod = opened_mods[i];
        const std::string& id = mod.manifest.mod_id;
        // A mod counts as enabled when the user chose it or when another enabled mod brought it
        // in. A custom game mode must also be the mode being started.
        const bool enabled = enabled_mods.count(id) != 0 || dependency_enabled_mods.count(id) != 0;
        if (!holds_game(mod, *game_index) || !enabled || (mod.manifest.custom_gamemode && id != game_mode)) {
            continue;
        }
        active.push_back(i);
        // Entered even if the preparation below fails; that does no harm, since any failure ends
        // the load before the map is used for dependencies.
        active_mods_by_id.try_emplace(id, i);
        std::printf("Loading mod %s\n", id.c_str());
        std::string detail;
        const LoadFailure prepared = prepare_mod_for_load(mod, detail);
        if (prepared != LoadFailure::Good) {
            failures.push_back({id, prepared, detail});
        }
    }
    std::fflush(stdout);
    if (!failures.empty()) {
        return fail();
    }

    const ModEntry* rom_patch_mod = nullptr;
    for (size_t i : active) {
        const ModEntry& mod = opened_mods[i];
        if (!has_content(mod, rom_patch_content_type)) {
            continue;
        }
        // The first patching mod in opened_mods order is kept as the reference, and each later one
        // is reported as conflicting with it.
        if (rom_patch_mod == nullptr) {
            rom_patch_mod = &mod;
        } else {
            failures.push_back({mod.manifest.mod_id, LoadFailure::RomPatchConflict,
                                "conflicts with " + rom_patch_mod->manifest.display_name});
        }
    }
    if (!failures.empty()) {
        return fail();
    }
    if (rom_patch_mod != nullptr) {
        bool exists = false;
        std::string refusal;
        const std::vector<uint8_t> patch =
            rom_patch_mod->manifest.file_handle->read_file("patch.bps", exists, refusal);
        if (!exists) {
            return {{rom_patch_mod->manifest.mod_id, LoadFailure::InvalidRomPatch,
                     refusal.empty() ? "Internal error" : refusal}};
        }
        const std::span<const uint8_t> rom = recomp::get_rom();
        std::vector<uint8_t> patched;
        // The result goes into its own buffer, so the stored ROM is still whole if the patch does
        // not apply.
        if (apply_bps_patch(rom.data(), rom.size(), patch.data(), patch.size(), patched) != 0) {
            return {{rom_patch_mod->manifest.mod_id, LoadFailure::InvalidRomPatch, {}}};
        }
        replaced_rom = recomp::replace_rom(std::move(patched));
    }

    for (size_t i : active) {
        for (auto& [code, detail] : check_dependencies(opened_mods[i])) {
            failures.push_back({opened_mods[i].manifest.mod_id, code, std::move(detail)});
        }
    }
    if (!failures.empty()) {
        return fail();
    }

    // Maps a section's ROM address to its index. Both the symbol files and the hooked functions
    // name game sections by ROM address.
    std::unordered_map<uint32_t, uint16_t> section_map;
    for (const auto& [rom, index] : recomp::sections_by_rom()) {
        section_map.emplace(rom, static_cast<uint16_t>(index));
    }
    auto code_failure = [&](size_t i, CodeLoadFailure code, const std::string& detail) {
        failures.push_back({opened_mods[i].manifest.mod_id, LoadFailure::CodeLoadFailed,
                            code_load_failure_detail(code, detail)});
    };
    // Indexed by the mod's place in opened_mods, as code_mods holds such indexes, and not by its
    // place in code_mods.
    std::vector<uint32_t> base_events(opened_mods.size(), 0);
    uint32_t address = load_address;
    for (size_t i : code_mods) {
        // Must be read before the placement, which moves next_event_index past this mod's events.
        const uint32_t base = next_event_index;
        uint32_t used = 0;
        std::string detail;
        const CodeLoadFailure placed = place_mod_sections(rdram, section_map, opened_mods[i], address,
                                                          hooks_allowed, used, detail);
        if (placed != CodeLoadFailure::Good) {
            code_failure(i, placed, detail);
            // The address stays where it was, so the next mod is tried in the same place. The load
            // is lost by now; going on only collects further failures.
            continue;
        }
        used_bytes += used;
        address += used;
        base_events[i] = base;
    }
    if (!failures.empty()) {
        used_bytes = 0;
        return fail();
    }

    // The tables can be sized only here, when every mod has added its events and slots, and they
    // must be ready before code is created that uses those numbers.
    resize_event_table(next_event_index);
    resize_hook_table(hook_slots.size());
    hooks_served_by_replacements.assign(hook_slots.size(), false);

    // All mods get their code handle before the first is linked, so a link can reach a mod that
    // comes later in the list.
    for (size_t i : code_mods) {
        std::string detail;
        const CodeLoadFailure created = create_code_handle(opened_mods[i], base_events[i], detail);
        if (created != CodeLoadFailure::Good) {
            code_failure(i, created, detail);
        }
    }
    if (!failures.empty()) {
        used_bytes = 0;
        return fail();
    }
    for (size_t i : code_mods) {
        std::string detail;
        const CodeLoadFailure linked = link_mod_code(opened_mods[i], i, base_patched, detail);
        if (linked != CodeLoadFailure::Good) {
            code_failure(i, linked, detail);
        }
    }
    if (!failures.empty()) {
        used_bytes = 0;
        return fail();
    }

    std::vector<HookedFunction> to_regenerate;
    for (const auto& [key, slot] : hook_slots) {
        mark_hook_slot_at_return(slot, key.at_return);
        // Slots still unmarked after linking need a fresh copy of the game function with the hook
        // in it. A marked slot is left to the replacement that serves it.
        if (!hooks_served_by_replacements[slot]) {
            to_regenerate.push_back({key.section_rom, key.vram, key.at_return, slot});
        }
    }
    if (!to_regenerate.empty()) {
        failures = regenerate_hooked_functions(std::move(to_regenerate), section_map, base_patched, rom_bytes);
        if (!failures.empty()) {
            used_bytes = 0;
            return fail();
        }
    }

    // Callbacks are put in order once, when all mods have been linked.
    order_event_callbacks(*this);
    order_hook_callbacks(*this);
    // Set last, so a load that failed on the way never counts as active; the check for mods
    // already loaded reads this value.
    active_game = static_cast<int64_t>(*game_index);
    return {};
}

// Also serves as the undo of a partial load, so each step must accept work that was never done.
// The order matters: the game's functions get their own code back and links are cut before the
// mods' code is freed.
void ModContext::unload_mods() {
    release_regenerated_code();
    unlink_mods();
    for (ModEntry& mod : opened_mods) {
        // A handle exists only after placement has succeeded, so the context and load addresses
        // used to find the functions are there. They must leave the lookup before the handle goes,
        // or it would lead to freed code.
        if (mod.code_handle) {
            for_each_placed_function(mod, [](uint32_t vram, size_t) { recomp::remove_function(static_cast<int32_t>(vram)); });
        }
        mod.code_handle.reset();
        // The names go before the libraries they were found in.
        mod.native_exports_by_name.clear();
        mod.native_libraries.clear();
    }
    code_mods.clear();
    next_event_index = static_cast<uint32_t>(recomp::base_event_count());
    // Lets the next load_mods get past its check for mods already loaded.
    active_game = -1;
}

} // namespace recomp::mods
