// Game routines that no native routine stands for, translated from the cartridge ROM when a call
// first misses them: overlays are copied from the ROM by plain DMA, so a section loaded at its
// own address holds the ROM's bytes, and the live recompiler can run them as they are.
#include "librecomp/rom_translation.hpp"

#include <algorithm>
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
#include <Transmute/instruction.hpp>
#include <Transmute/recompiler.hpp>

#include "librecomp/cart.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/mods/code_handle.hpp"
#include "librecomp/sections.hpp"

namespace recomp {
namespace {

std::unique_ptr<mods::ModCodeHandle> translate(const CodeSection& section, std::span<const uint8_t> bytes,
                                               uint32_t vram, uint32_t end, std::optional<uint32_t> falls_into) {
    Transmute::Context context;
    // Jump tables are read from all the copied bytes; calls go to whatever the lookup holds.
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
    function.falls_into = falls_into;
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

// Whether the words of [vram, next) (bytes from code_vram on) are code that runs on into the
// routine at next: every word an instruction, and not all of them nops. Zeros before a routine are
// the padding a link leaves between routines, never a routine's entry.
bool runs_on_into(std::span<const uint8_t> bytes, uint32_t code_vram, uint32_t vram, uint32_t next) {
    bool does_work = false;
    for (uint32_t at = vram; at < next; at += 4) {
        const uint8_t* p = bytes.data() + (at - code_vram);
        const Transmute::Instruction in(uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3], at);
        if (in.id() == Transmute::InstrId::Invalid) {
            return false;
        }
        does_work |= in.id() != Transmute::InstrId::Nop;
    }
    return does_work;
}

} // namespace

std::unique_ptr<mods::ModCodeHandle> translate_section_routine(const CodeSection& section,
                                                               std::span<const uint8_t> bytes, uint32_t vram,
                                                               uint32_t next) {
    // Code without a jump that ends it runs on into the routine registered after it, which it
    // then calls as its tail (code before a call that does not return, or a folded routine's
    // entry). Up to the section's end it is no routine (zeros, data): translated, it would run off
    // its end and return as if it had done its work.
    std::optional<uint32_t> end = Transmute::find_routine_end(bytes, section.ram, vram, next);
    std::optional<uint32_t> falls_into;
    if (!end && next < section.ram + section.size && uint64_t{next} - section.ram <= bytes.size() &&
        runs_on_into(bytes, section.ram, vram, next)) {
        end = next;
        falls_into = next;
    }
    if (!end || *end <= vram || uint64_t{*end} - section.ram > bytes.size()) {
        return nullptr;
    }
    return translate(section, bytes, vram, *end, falls_into);
}

namespace runtime {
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

// The bytes the load copied from the section's start on, as the ROM holds them: its code, and
// the data after it where a switch's table may lie. Empty when the image is shorter than the code.
std::span<const uint8_t> copied_bytes(const UnregisteredCode& code) {
    const std::span<const uint8_t> rom = get_rom();
    const CodeSection& section = *code.section;
    if (uint64_t{section.rom} + section.size > rom.size()) {
        return {};
    }
    const uint64_t copied = std::min<uint64_t>(code.copy_end - section.ram, rom.size() - section.rom);
    return rom.subspan(section.rom, std::max<uint64_t>(copied, section.size));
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
    const std::span<const uint8_t> bytes = copied_bytes(*code);
    if (bytes.empty()) {
        return nullptr;
    }
    std::unique_ptr<mods::ModCodeHandle> handle = translate_section_routine(section, bytes, vram, code->end);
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

} // namespace runtime
} // namespace recomp
