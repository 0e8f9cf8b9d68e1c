/*
 * Builds the tables that tell the runtime which host function stands behind each routine address
 * of the game's code sections, and hands them over. attach_release_a passes the runtime a
 * registering function and the overlay list; the registering function passes on the section rows,
 * the overlay indices and the table bindings. The section rows come from functions_of, which
 * merges translated routines with native ones and measures the translated ones. Rows and overlay
 * entries hold raw pointers, so the data behind them sits in function-local statics that are built
 * at first use and stay in place until the program exits.
 */
#include "recomp_us/release_a.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "librecomp/game_hooks.hpp"
#include "librecomp/os_adapters.hpp"
#include "recomp_us/main_segment.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/project.hpp"
#include "us_common/known_routines.hpp"
#include "us_common/sections.hpp"
#include "us_expansion/routines.hpp"
#include "us_match/routines.hpp"

namespace us {
namespace {

// Pairs the address of a routine in the game with the host function that runs in its place.
struct native_entry {
    fn_addr routine;
    recomp_func_t* function;
};

// The console OS routines that the runtime serves with its adapters, and the two the shell
// replaces itself (the single-word cartridge read and the count register read), all in the
// main segment.
constexpr native_entry main_segment_natives[] = {
    {os::fn::osCreateThread, osCreateThread_recomp},
    {os::fn::osStartThread, osStartThread_recomp},
    {os::fn::osDestroyThread, osDestroyThread_recomp},
    {os::fn::osSetThreadPri, osSetThreadPri_recomp},
    {os::fn::osGetThreadPri, osGetThreadPri_recomp},
    {os::fn::osCreateMesgQueue, osCreateMesgQueue_recomp},
    {os::fn::osRecvMesg, osRecvMesg_recomp},
    {os::fn::osSendMesg, osSendMesg_recomp},
    {os::fn::osJamMesg, osJamMesg_recomp},
    {os::fn::osSetEventMesg, osSetEventMesg_recomp},
    {os::fn::osViSetEvent, osViSetEvent_recomp},
    {os::fn::osViSetMode, osViSetMode_recomp},
    {os::fn::osViSwapBuffer, osViSwapBuffer_recomp},
    {os::fn::osViBlack, osViBlack_recomp},
    {os::fn::osViSetSpecialFeatures, osViSetSpecialFeatures_recomp},
    {os::fn::osViGetCurrentFramebuffer, osViGetCurrentFramebuffer_recomp},
    {os::fn::osCreateViManager, osCreateViManager_recomp},
    {os::fn::vi_scale_8005E8D0, vi_scale_8005E8D0_recomp},
    {os::fn::osSpTaskStartGo, osSpTaskStartGo_recomp},
    {os::fn::osSpTaskLoad, osSpTaskLoad_recomp},
    {os::fn::osSpTaskYield, osSpTaskYield_recomp},
    {os::fn::osSpTaskYielded, osSpTaskYielded_recomp},
    {os::fn::osGetTime, osGetTime_recomp},
    {os::fn::osSetTimer, osSetTimer_recomp},
    {os::fn::osVirtualToPhysical, osVirtualToPhysical_recomp},
    {os::fn::osCartRomInit, osCartRomInit_recomp},
    {os::fn::osEPiStartDma, osEPiStartDma_recomp},
    {os::fn::osEPiRawStartDma, osEPiRawStartDma_recomp},
    {os::fn::osCreatePiManager, osCreatePiManager_recomp},
    {os::fn::osAiSetFrequency, osAiSetFrequency_recomp},
    {os::fn::osAiSetNextBuffer, osAiSetNextBuffer_recomp},
    {os::fn::osAiGetLength, osAiGetLength_recomp},
    {os::fn::osContInit, osContInit_recomp},
    {os::fn::osContStartReadData, osContStartReadData_recomp},
    {os::fn::osContGetReadData, osContGetReadData_recomp},
    {os::fn::osContStartQuery, osContStartQuery_recomp},
    {os::fn::osContGetQuery, osContGetQuery_recomp},
    {os::fn::osMotorAccess, __osMotorAccess_recomp},
    // The rumble pak's motor start-up, at its project address.
    {os::fn::osMotorInit, osMotorInit_recomp},
    {os::fn::osSetIntMask, osSetIntMask_recomp},
    {os::fn::cache_invalidate_first, noop_80059C60_recomp},
    {os::fn::cache_invalidate_second, noop_80059D10_recomp},
    {os::fn::data_cache_write_back, noop_80059D90_recomp},
    {os::fn::noop_80059E10, noop_80059E10_recomp},
    {os::fn::osInitialize, noop_80061A90_recomp},
    {os::fn::osDpSetNextBuffer, noop_8005D5D0_recomp},
    {os::fn::noop_800626F0, noop_800626F0_recomp},
    {os::fn::noop_80062760, noop_80062760_recomp},
    {os::fn::noop_80067020, noop_80067020_recomp},
    {os::fn::zero_80066FB0, zero_80066FB0_recomp},
    {os::fn::osGetMemSize, osGetMemSize_recomp},
    {os::fn::pi_read_io, recomp::game_hook_entry<recomp::GameHook::pi_read_io>},
    {os::fn::osGetCount, recomp::game_hook_entry<recomp::GameHook::get_count>},
};

// Where each routine of a section ends: at the next address the game is known to have a
// routine at, or at the section's code end.
class routine_extents {
public:
    // Gathers routine starts from the known routines and from entries. The entries must already
    // include the natives, because a native's address also ends the translated routine in front of
    // it.
    routine_extents(const section_row& row, std::span<const recomp::FunctionEntry> entries) : end_(row.code_end()) {
        for (const known_routine& k : known_routines()) {
            // known_routines() is not asked for one section, so addresses outside this row are
            // dropped here.
            if (row.holds(k.address)) {
                starts_.push_back(k.address);
            }
        }
        for (const recomp::FunctionEntry& e : entries) {
            // Routines at project addresses stand outside the section's code.
            if (!project::reserved(row.ram() + e.offset)) {
                // Adding row.ram() back undoes the subtraction made in functions_of.
                starts_.push_back(row.ram() + e.offset);
            }
        }
        // size_from does a binary search and needs sorted starts. An address found in both sources
        // stays in twice, which does not change the result there.
        std::sort(starts_.begin(), starts_.end());
    }
    uint32_t size_from(uint32_t address) const {
        // upper_bound finds the first start strictly above address, so address itself and its
        // duplicates are passed over. With starts 0x80001000, 0x80001000 and 0x80001040 and a code
        // end of 0x80001100, the routine at 0x80001000 gets 0x40 bytes and the one at 0x80001040
        // gets 0xC0.
        auto next = std::upper_bound(starts_.begin(), starts_.end(), address);
        return (next == starts_.end() ? end_ : *next) - address;
    }

private:
    uint32_t end_;
    std::vector<uint32_t> starts_;
};

// Lists a section's functions by offset from its RAM start, translated routines first. Sizes begin
// at 0 and are filled in by a second pass, since where a routine ends depends on the starts of the
// others.
std::vector<recomp::FunctionEntry> functions_of(uint32_t number) {
    const section_row& row = section(number);
    std::vector<recomp::FunctionEntry> entries;
    std::vector<routine_entry> translated = section_routines(number);
    for (const routine_entry& r : translated) {
        // A routine at 0x80001040 in a section loaded at 0x80001000 gets offset 0x40.
        entries.push_back({r.func, r.vram - row.ram(), 0});
    }
    if (number == main_segment) {
        for (const native_entry& n : main_segment_natives) {
            entries.push_back({n.function, n.routine.vram - row.ram(), 0});
        }
    }
    // Natives and routines at project addresses have no code of the game's to measure.
    const routine_extents extents(row, entries);
    // entries[i] and translated[i] are the same routine only because the translated ones were
    // pushed first and in order. The natives behind them are not visited and keep size 0.
    for (size_t i = 0; i < translated.size(); i++) {
        if (!project::reserved(translated[i].vram) && row.holds(translated[i].vram)) {
            entries[i].rom_size = extents.size_from(translated[i].vram);
        }
    }
    return entries;
}

// Owns the function lists together with the rows that point into them. The rows of a copy would
// still point into the lists of the instance it was copied from, so table() hands out a reference
// to a single one.
struct section_table {
    std::array<std::vector<recomp::FunctionEntry>, section_count> functions;
    std::array<recomp::CodeSection, section_count> rows;

    section_table() {
        for (uint32_t n = 0; n < section_count; n++) {
            const section_row& row = section(n);
            functions[n] = functions_of(n);
            // The pointer is taken once functions[n] has its final contents; adding an entry
            // afterwards could move the list and leave the row pointing at freed memory.
            rows[n] = {row.rom(), row.ram(), row.size, functions[n].data(), functions[n].size(), nullptr, 0, n};
        }
    }
};

const section_table& table() {
    static const section_table t;
    return t;
}

// Overlay list entries and the text of their names. Section 0 is left out, so section n sits in
// slot n - 1. The entries point into names, which ties them to this instance.
struct named_overlays {
    static constexpr size_t count = section_count - 1;
    std::array<std::array<char, 16>, count> names;
    std::array<vlm::OverlayListEntry, count> entries;

    named_overlays() {
        for (uint32_t n = 1; n < section_count; n++) {
            const section_row& row = section(n);
            // A section at ROM address 0x1A2B0 is named ovl_1A2B0. The prefix, eight hex digits
            // and the terminator take 13 of the 16 characters.
            std::snprintf(names[n - 1].data(), names[n - 1].size(), "ovl_%X", row.rom());
            entries[n - 1] = {row.rom(), row.ram(), row.size, names[n - 1].data()};
        }
    }
};

// The runtime's overlay index table is not read by any lookup of this program.
constexpr uint32_t no_overlay_indices[] = {0xFFFFFFFF};

} // namespace

std::span<const recomp::CodeSection> code_sections() { return table().rows; }

std::span<const vlm::OverlayListEntry> overlay_list() {
    static const named_overlays overlays;
    return overlays.entries;
}

std::span<const recomp::TableBinding> table_bindings() {
    // The two sources are separate spans while the runtime is given one contiguous span, so they
    // are copied into a single vector, expansion bindings first. The lambda runs on the first call
    // only.
    static const std::vector<recomp::TableBinding> all = [] {
        std::vector<recomp::TableBinding> out;
        for (const std::span<const recomp::TableBinding> part : {expansion::table_bindings(), match::action_table_bindings()}) {
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }();
    return all;
}

// Has to stay a plain function without arguments, as attach_release_a passes it by name.
void register_sections_a() {
    const std::span<const recomp::CodeSection> rows = code_sections();
    recomp::register_overlays({{rows.data(), rows.size(), rows.size()},
                               {no_overlay_indices, std::size(no_overlay_indices)},
                               table_bindings()});
}

// overlay_list() is evaluated right here, while the section table is built by the first call of
// code_sections().
void attach_release_a() { vlm::attach_release_code("us", register_sections_a, overlay_list()); }

} // namespace us
