// Game routines that no native routine stands for, translated from the cartridge ROM when a call
// first misses them: overlays are copied from the ROM by plain DMA, so a section loaded at its
// own address holds the ROM's bytes, and the live recompiler can run them as they are.
#include "rom_routines.hpp"

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include <Transmute/context.hpp>
#include <Transmute/recompiler.hpp>

#include "librecomp/cart.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/mods/code_handle.hpp"
#include "librecomp/sections.hpp"

namespace recomp::runtime {
namespace {

// The translations of a run; their code lives until the run ends, as the lookup hands it out.
struct RomRoutines {
    std::mutex mutex;
    std::vector<std::unique_ptr<mods::ModCodeHandle>> code;
};

RomRoutines& rom_routines() {
    static RomRoutines r;
    return r;
}

// The section's code bytes as the ROM holds them, or empty when the image is shorter.
std::span<const uint8_t> section_bytes(const CodeSection& section) {
    const std::span<const uint8_t> rom = get_rom();
    if (uint64_t{section.rom} + section.size > rom.size()) {
        return {};
    }
    return rom.subspan(section.rom, section.size);
}

std::unique_ptr<mods::ModCodeHandle> translate(const CodeSection& section, std::span<const uint8_t> bytes,
                                               uint32_t vram, uint32_t end) {
    Transmute::Context context;
    // Jump tables are read from the section's data; calls go to whatever the lookup holds.
    context.binary.assign(bytes.begin(), bytes.end());
    context.lookup_every_call = true;
    Transmute::Section code_section;
    code_section.rom_addr = 0;
    code_section.ram_addr = section.ram;
    code_section.size = section.size;
    code_section.name = "rom_section_" + std::to_string(section.index);
    context.sections.push_back(std::move(code_section));

    Transmute::Function function;
    function.vram = vram;
    function.rom = vram - section.ram;
    char name[32];
    std::snprintf(name, sizeof name, "rom_routine_%08X", vram);
    function.name = name;
    function.section_index = 0;
    function.words.resize((end - vram) / 4);
    std::memcpy(function.words.data(), bytes.data() + function.rom, function.words.size() * 4);
    context.functions_by_vram[vram].push_back(0);
    context.section_functions.push_back({0});
    context.functions.push_back(std::move(function));

    auto handle = std::make_unique<mods::LiveRecompilerCodeHandle>(
        context, mods::runtime_services(0), std::unordered_map<size_t, size_t>{}, std::unordered_map<size_t, size_t>{},
        std::vector<size_t>{section.index}, true);
    if (!handle->good()) {
        return nullptr;
    }
    return handle;
}

recomp_func_t* translate_missing_routine(uint32_t vram) {
    RomRoutines& r = rom_routines();
    std::lock_guard lock(r.mutex);
    // Another game thread may have missed it first.
    if (recomp_func_t* f = find_function(static_cast<int32_t>(vram))) {
        return f;
    }
    const std::optional<UnregisteredCode> code = unregistered_code_at(vram);
    if (!code) {
        return nullptr;
    }
    const CodeSection& section = *code->section;
    const std::span<const uint8_t> bytes = section_bytes(section);
    if (bytes.empty()) {
        return nullptr;
    }
    const uint32_t end = Transmute::find_routine_end(bytes, section.ram, vram, code->end);
    if (end <= vram) {
        return nullptr;
    }
    std::unique_ptr<mods::ModCodeHandle> handle = translate(section, bytes, vram, end);
    if (handle == nullptr) {
        return nullptr;
    }
    recomp_func_t* f = handle->get_function_handle(0);
    r.code.push_back(std::move(handle));
    add_translated_routine(section, vram, f);
    std::fprintf(stderr, "Translated the game routine at 0x%08X from the ROM\n", vram);
    return f;
}

} // namespace

TranslatedRomRoutines::TranslatedRomRoutines(bool enabled) : enabled_(enabled) {
    if (enabled_) {
        set_missing_function_source(translate_missing_routine);
    }
}

TranslatedRomRoutines::~TranslatedRomRoutines() {
    if (!enabled_) {
        return;
    }
    set_missing_function_source(nullptr);
    RomRoutines& r = rom_routines();
    std::lock_guard lock(r.mutex);
    forget_translated_routines();
    r.code.clear();
}

} // namespace recomp::runtime
