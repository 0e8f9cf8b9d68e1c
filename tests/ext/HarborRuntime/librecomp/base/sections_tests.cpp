/*
 * Checks how native functions become callable at console addresses. A table of code sections is
 * registered, init_overlays prepares the lookup from it, load_overlays makes the functions of the
 * sections inside a ROM range callable relative to a target address, and unload_overlays takes
 * them away again. Tests mostly call through an address and read from v0 which native function
 * answered. Patches, manual symbols and table bindings add functions by other routes but are found
 * through the same queries. Registrations outlive a single test, so whoever registers something
 * here has to clear it or use names of its own.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "librecomp/functions.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/sections.hpp"
#include "support/emulated_memory.hpp"

namespace {

// Each stand-in leaves its own number in v0, so a test sees which native function ran.
template <int N>
void fn(uint8_t*, recomp_context* ctx) {
    ctx->r2 = N;
}

using recomp::CodeSection;
using recomp::FunctionEntry;

// An entry gives the native function, its offset in the section and its size in bytes; these two
// fill the section's 0x100 bytes, 0x0 to 0x40 and 0x40 to 0x100.
const FunctionEntry main_functions[] = {{fn<1>, 0x0, 0x40}, {fn<2>, 0x40, 0xC0}};
// The last stands outside the section's code, as a routine at a project address does.
const FunctionEntry slot_a_functions[] = {{fn<11>, 0x0, 0x20}, {fn<12>, 0x20, 0x60}, {fn<44>, 0x3FE00000, 0}};
const FunctionEntry next_to_a_functions[] = {{fn<21>, 0x0, 0x40}};
// It starts at 0x10, where slot A has no entry, and has nothing at slot A's 0x0 and 0x20, so
// leftovers of a replaced overlay show up.
const FunctionEntry slot_b_functions[] = {{fn<31>, 0x10, 0xF0}};
const recomp::RelocEntry slot_b_relocs[] = {{0x14, 0x20, 1, 4}};

// Listed out of ROM order on purpose: the lookups must sort it.
const CodeSection table[] = {
    {0x3000, 0x80200000, 0x100, slot_b_functions, 1, slot_b_relocs, 1, 3},
    {0x1000, 0x80000400, 0x100, main_functions, 2, nullptr, 0, 0},
    {0x2080, 0x80200080, 0x40, next_to_a_functions, 1, nullptr, 0, 2},
    {0x2000, 0x80200000, 0x80, slot_a_functions, 3, nullptr, 0, 1},
};

// Registers the four sections above and empties the registration again at the end. Tests name
// sections by their row in ROM order: 0 is the main segment, 1 slot A, 2 the section next to it
// and 3 slot B. init_overlays has to follow register_overlays each time, or the lookup would still
// reflect the earlier table.
class SectionTableTest : public support::EmulatedMemoryTest {
protected:
    SectionTableTest() {
        recomp::register_overlays({{table, 4, 4}, {nullptr, 0}});
        recomp::init_overlays();
    }
    ~SectionTableTest() override {
        recomp::register_overlays({});
        recomp::init_overlays();
    }

    // Number of the native function that runs for vram.
    int run(uint32_t vram) {
        // get_function ends the program when nothing is registered at the address, so a test that
        // expects a gap must ask callable, which gets null instead.
        recomp::get_function(static_cast<int32_t>(vram))(rdram, &ctx);
        return static_cast<int>(ctx.r2);
    }
    bool callable(uint32_t vram) { return recomp::find_function(static_cast<int32_t>(vram)) != nullptr; }
};

TEST_F(SectionTableTest, BootLoadsTheMainSegmentAtItsEntry) {
    recomp::load_overlays(0x1000, static_cast<int32_t>(0x80000400), 0x100000);
    EXPECT_EQ(run(0x80000400), 1);
    EXPECT_EQ(run(0x80000440), 2);
    // Nothing else in the table lies inside ROM 0x1000..0x101000 wholly but the main segment and
    // the slot sections, which now sit at their offsets from 0x80000400.
    EXPECT_EQ(run(0x80000400 + 0x1000), 11);
    EXPECT_EQ(recomp::loaded_section_address(1), 0x80001400u);
}

TEST_F(SectionTableTest, AdjacentSectionsLoadEachAtItsOwnOffset) {
    // The range 0x2000 to 0x20C0 holds both sections whole. The second begins 0x80 into it and
    // therefore lands at 0x80300080.
    recomp::load_overlays(0x2000, static_cast<int32_t>(0x80300000), 0xC0);
    EXPECT_EQ(run(0x80300000), 11);
    EXPECT_EQ(run(0x80300020), 12);
    EXPECT_EQ(run(0x80300080), 21);
    EXPECT_EQ(recomp::loaded_section_address(1), 0x80300000u);
    EXPECT_EQ(recomp::loaded_section_address(2), 0x80300080u);
    EXPECT_EQ(recomp::loaded_section_address(3), 0x80200000u) << "not loaded: its own ram";
}

TEST_F(SectionTableTest, SectionsOnlyPartlyInsideTheRangeAreNotLoaded) {
    struct Case {
        uint32_t rom, size;
        bool slot_a, next_to_a;
    };
    const Case cases[] = {
        {0x2000, 0xA0, true, false},  // ends inside the second section
        {0x2000, 0x40, false, false}, // ends inside the first
        {0x2010, 0x20, false, false}, // strictly inside one section
        {0x2001, 0xBF, false, true},  // starts one byte late
        {0x2000, 0xC0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.rom << " + " << c.size);
        // Clears what the previous row loaded, which would otherwise still be callable.
        recomp::init_overlays();
        recomp::load_overlays(c.rom, static_cast<int32_t>(0x80300000), c.size);
        // This is where ROM 0x2000 would land, even if the copy starts later. For 0x2001 it is
        // 0x802FFFFF, so the second section, 0x7F bytes into the copy, is expected at 0x8030007F.
        const uint32_t base = 0x80300000 - (c.rom - 0x2000);
        EXPECT_EQ(callable(base), c.slot_a);
        EXPECT_EQ(callable(base + 0x80), c.next_to_a);
    }
}

TEST_F(SectionTableTest, OneSectionLoadedTwiceUnloadsOneCopyAtATime) {
    recomp::load_overlays(0x2000, static_cast<int32_t>(0x80300000), 0x80);
    recomp::load_overlays(0x2000, static_cast<int32_t>(0x80400000), 0x80);
    // Each copy is tracked by its own address, so unloading the first must leave the second
    // callable. Once both are gone the section reports its own ram again.
    recomp::unload_overlays(static_cast<int32_t>(0x80300000), 0x80);
    EXPECT_FALSE(callable(0x80300000));
    EXPECT_FALSE(callable(0x80300020));
    EXPECT_EQ(run(0x80400020), 12);
    recomp::unload_overlays(static_cast<int32_t>(0x80400000), 0x80);
    EXPECT_FALSE(callable(0x80400000));
    EXPECT_EQ(recomp::loaded_section_address(1), 0x80200000u);
}

TEST_F(SectionTableTest, UnloadEndingWhereTheNextSectionBeginsKeepsIt) {
    recomp::load_overlays(0x2000, static_cast<int32_t>(0x80300000), 0xC0);
    // The unloaded range stops just before 0x80300080, the first byte of the next section, so it
    // only touches slot A.
    recomp::unload_overlays(static_cast<int32_t>(0x80300000), 0x80);
    EXPECT_FALSE(callable(0x80300000));
    EXPECT_EQ(run(0x80300080), 21);
}

TEST_F(SectionTableTest, OverlaysSharingASlotReplaceEachOther) {
    recomp::load_overlays(0x2000, static_cast<int32_t>(0x80200000), 0x80);
    EXPECT_EQ(run(0x80200020), 12);
    // The range may be larger than the section: slot A's 0x80 bytes lie wholly inside these 0x100,
    // so it is removed and not refused as a partial unload.
    recomp::unload_overlays(static_cast<int32_t>(0x80200000), 0x100);
    recomp::load_overlays(0x3000, static_cast<int32_t>(0x80200000), 0x100);
    EXPECT_EQ(run(0x80200010), 31);
    EXPECT_FALSE(callable(0x80200020));
}

TEST_F(SectionTableTest, PartialUnloadEndsTheProgram) {
    // The unload from 0x80300040 covers only the upper half of this copy, which runs from
    // 0x80300000 to 0x80300080.
    recomp::load_overlays(0x2000, static_cast<int32_t>(0x80300000), 0x80);
    EXPECT_FATAL(recomp::unload_overlays(static_cast<int32_t>(0x80300040), 0x100), 1,
                 "Cannot partially unload section\n  rom: 0x00002000 size: 0x00000080 loaded_addr: 0x80300000\n"
                 "  unloaded_ram: 0x80300040 unloaded_size : 0x00000100\n");
}

TEST_F(SectionTableTest, CallAfterUnloadEndsTheProgram) {
    recomp::load_overlays(0x2000, static_cast<int32_t>(0x80300000), 0x80);
    recomp::unload_overlays(static_cast<int32_t>(0x80300000), 0x80);
    EXPECT_FATAL(recomp::get_function(static_cast<int32_t>(0x80300020)), 1, "Failed to find function at 0x80300020\n");
}

TEST_F(SectionTableTest, LookupCoversEveryAddressForm) {
    // Inside the flat table, beyond it, unaligned and outside emulated memory.
    const uint32_t addrs[] = {0x80000000, 0x807FFFFC, 0x80800000, 0x80000402, 0x8F000010, 0x00001000};
    for (uint32_t a : addrs) {
        SCOPED_TRACE(testing::Message() << std::hex << a);
        EXPECT_FALSE(callable(a));
        recomp::add_function(static_cast<int32_t>(a), fn<7>);
        EXPECT_EQ(run(a), 7);
        // A second add for the same address replaces the first, and the lookup must not keep
        // answering with the old function.
        recomp::add_function(static_cast<int32_t>(a), fn<8>);
        EXPECT_EQ(run(a), 8);
        recomp::remove_function(static_cast<int32_t>(a));
        EXPECT_FALSE(callable(a));
    }
    recomp::add_function(static_cast<int32_t>(0x80001000), fn<9>);
    recomp::init_overlays();
    EXPECT_FALSE(callable(0x80001000)) << "a boot empties the lookup";
}

TEST_F(SectionTableTest, SectionQueriesCountRowsInRomOrder) {
    EXPECT_EQ(recomp::section_ram(0), 0x80000400u);
    EXPECT_EQ(recomp::section_ram(3), 0x80200000u);
    // There are only rows 0 to 3; a row past the end gives 0 and does not end the program.
    EXPECT_EQ(recomp::section_ram(4), 0u);
    EXPECT_EQ(recomp::sections_by_rom().at(0x3000), 3u);

    auto relocs = recomp::section_relocations(3);
    ASSERT_TRUE(relocs.has_value());
    ASSERT_EQ(relocs->count, 1u);
    EXPECT_EQ(relocs->entries[0].offset, 0x14u);
    EXPECT_FALSE(recomp::section_relocations(9).has_value());

    auto entry = recomp::find_section_function(1, 0x20);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->native_function, &fn<12>);
    EXPECT_EQ(entry->rom_size, 0x60u);
    // Offsets must match the start of a function exactly: 0x24 lies inside the one that starts at
    // 0x20 and still finds nothing.
    EXPECT_FALSE(recomp::find_section_function(1, 0x24).has_value());
    EXPECT_EQ(recomp::get_section_function(0, 0x40), &fn<2>);
    EXPECT_EQ(recomp::get_section_function(99, 0), nullptr);

    EXPECT_EQ(recomp::find_function_by_rom(0x2080, static_cast<int32_t>(0x80200080)), &fn<21>);
    EXPECT_EQ(recomp::find_function_by_rom(0x2081, static_cast<int32_t>(0x80200080)), nullptr);
}

TEST_F(SectionTableTest, ManualPatchSymbolsAnswerForTheirRow) {
    // The row with a null function ends the list.
    const recomp::ManualPatchSymbol symbols[] = {{0x8F000100, fn<41>}, {0x8F000200, fn<42>}, {0, nullptr}};
    recomp::register_manual_patch_symbols(symbols);
    // For this special row the second argument is the symbol's full address, not an offset into a
    // section.
    EXPECT_EQ(recomp::get_section_function(recomp::manual_patch_symbol_row, 0x8F000200), &fn<42>);
    EXPECT_EQ(recomp::get_section_function(recomp::manual_patch_symbol_row, 0x8F000300), nullptr);
    EXPECT_EQ(recomp::get_section_function(recomp::manual_patch_symbol_row, 0x80000400), nullptr);
    // This is a test of the address range alone, as no symbol was registered at 0x8FFFFFFF.
    EXPECT_TRUE(recomp::is_manual_patch_symbol(0x8FFFFFFF));
    EXPECT_FALSE(recomp::is_manual_patch_symbol(0x90000000));

    const recomp::ManualPatchSymbol again[] = {{0x8F000100, fn<43>}, {0, nullptr}};
    EXPECT_FATAL(recomp::register_manual_patch_symbols(again), 1,
                 "Function register_manual_patch_symbols, at file librecomp/src/base/sections.cpp:323");
    // The refused second registration leaves the first list in place, so it has to be removed here
    // for later tests.
    recomp::unregister_manual_patch_symbols();
    EXPECT_EQ(recomp::get_section_function(recomp::manual_patch_symbol_row, 0x8F000200), nullptr);
}

TEST_F(SectionTableTest, PatchBuildsInstallTheirFunctionsAndImage) {
    EXPECT_EQ(recomp::patch_section_rom(0), -1);
    EXPECT_EQ(recomp::patch_image().size, 0u);
    recomp::copy_patch_image(rdram, static_cast<int32_t>(0x80801000));
    EXPECT_EQ(recomp::load_u32(rdram, 0x80801000), 0u);

    static const FunctionEntry patch_functions[] = {{fn<2>, 0x0, 0x10}, {fn<51>, 0x10, 0x10}};
    static const CodeSection patch_sections[] = {{0x0, 0x80801000, 0x20, patch_functions, 2, nullptr, 0, 0}};
    static const char image[] = "PATCH";
    recomp::register_patches(image, 5, patch_sections, 1);
    // Patch functions become callable through init_overlays alone, without load_overlays:
    // 0x80801000 + 0x10 now runs the second one.
    recomp::init_overlays();
    EXPECT_EQ(run(0x80801010), 51);
    EXPECT_EQ(recomp::patch_section_ram(0), 0x80801000u);
    EXPECT_EQ(recomp::find_patch_function(0, 0x10)->native_function, &fn<51>);
    EXPECT_FALSE(recomp::patch_function_entry(0, 2).has_value());
    // The odd target shows that the image is placed byte by byte in console order: its 5 bytes
    // fill 0x80801001 to 0x80801005, and the byte after stays 0.
    recomp::copy_patch_image(rdram, static_cast<int32_t>(0x80801001));
    EXPECT_EQ(recomp::load_u8(rdram, 0x80801001), 'P');
    EXPECT_EQ(recomp::load_u8(rdram, 0x80801005), 'H');
    EXPECT_EQ(recomp::load_u8(rdram, 0x80801006), 0);

    // fn<2> stands for a game function of the main segment as well as in the patch.
    auto patched = recomp::get_patched_functions();
    ASSERT_EQ(patched.size(), 1u);
    // The result points to the place in the patch, section 0 and function 0; in the main segment
    // the same function is number 1. The patch's other function replaces nothing in the game and
    // is left out.
    EXPECT_EQ(patched.at(fn<2>).section, 0u);
    EXPECT_EQ(patched.at(fn<2>).function, 0u);
    recomp::register_patches(nullptr, 0, nullptr, 0);
}

TEST(ExportRegistry, NamesResolveToWhatWasRegistered) {
    recomp::add_base_export("test_base_export", fn<61>);
    EXPECT_EQ(recomp::find_base_export("test_base_export"), &fn<61>);
    EXPECT_EQ(recomp::find_base_export("missing"), nullptr);
    // A second registration of a name does not take it over.
    recomp::add_base_export("test_base_export", fn<62>);
    EXPECT_EQ(recomp::find_base_export("test_base_export"), &fn<61>);

    recomp::ContextExport ctx_fn = [](uint8_t*, recomp_context*, size_t) {};
    recomp::add_context_export("test_context_export", ctx_fn);
    EXPECT_EQ(recomp::find_context_export("test_context_export"), ctx_fn);
    EXPECT_EQ(recomp::find_context_export("test_base_export"), nullptr);

    // The event table lasts for the process: names of their own for each run of this test.
    static int run = 0;
    // Both names get the same number, because a is complete before the initializer of b increments
    // run.
    const std::string a = "test_event_a" + std::to_string(run), b = "test_event_b" + std::to_string(run++);
    const size_t before = recomp::base_event_count();
    // The null pointer ends the list and is not an event itself, so the count below grows by 2.
    const char* const events[] = {a.c_str(), b.c_str(), nullptr};
    recomp::add_base_events(events);
    EXPECT_EQ(recomp::find_base_event(b), static_cast<int64_t>(1));
    EXPECT_EQ(recomp::find_base_event("missing"), -1);
    EXPECT_EQ(recomp::base_event_count(), before + 2);
}

} // namespace

namespace {

// Two routines that the game reaches only through a handler table in the main segment's data
// (ROM 0x1000 + 0x80 at 0x80000480): ids 1 and 2. Id 1's word names slot A's second routine
// place, id 2's a place outside slot B, and id 3 lies past the image; id 4's word names slot
// A's second routine, which the binding must not replace.
const recomp::TableBinding bindings[] = {
    {1, 0, 0x80000480, 1, fn<41>},
    {3, 0, 0x80000480, 2, fn<42>},
    {1, 0, 0x80000480, 0x10000, fn<43>},
    {1, 0, 0x80000480, 4, fn<44>},
};

// Registers the same sections again, now with the bindings, after the base constructor has
// registered them without. The base destructor clears both. Warnings are captured only while the
// bindings are resolved, and the tests search that text later.
class TableBindingTest : public SectionTableTest {
protected:
    TableBindingTest() {
        recomp::register_overlays({{table, 4, 4}, {nullptr, 0}, bindings});
        recomp::init_overlays();
        // The image ends with slot B, at 0x3000 + 0x100. The table's address is 0x80 into the main
        // segment, so the word for an id lies at 0x1080 + 4 * id; for id 0x10000 that is 0x41080,
        // far past the end.
        std::vector<uint8_t> rom(0x3100);
        put_word(rom, 0x1080 + 4 * 1, 0x80200040);
        put_word(rom, 0x1080 + 4 * 2, 0x80300000);
        put_word(rom, 0x1080 + 4 * 4, 0x80200020);
        testing::internal::CaptureStderr();
        recomp::resolve_table_bindings(rom);
        warnings = testing::internal::GetCapturedStderr();
    }
    static void put_word(std::vector<uint8_t>& rom, size_t at, uint32_t word) {
        // Words in the ROM image are big-endian, so 0x80200040 is stored as 80 20 00 40.
        for (int i = 0; i < 4; i++) rom[at + i] = static_cast<uint8_t>(word >> (24 - 8 * i));
    }
    std::string warnings;
};

TEST_F(TableBindingTest, RoutineIsCallableAtItsTableAddressWhileItsSectionIsLoaded) {
    EXPECT_FALSE(callable(0x80200040));
    recomp::load_overlays(0x2000, static_cast<int32_t>(0x80200000), 0x80);
    // Offset 0x40 of slot A has no entry of its own, so only the binding can make this address
    // callable.
    EXPECT_EQ(run(0x80200040), 41);
    EXPECT_EQ(run(0x80200020), 12) << "the section's own routines stay";
    // Copied elsewhere, the bound routine moves with its section.
    recomp::unload_overlays(static_cast<int32_t>(0x80200000), 0x80);
    EXPECT_FALSE(callable(0x80200040));
    recomp::load_overlays(0x2000, static_cast<int32_t>(0x80400000), 0x80);
    EXPECT_EQ(run(0x80400040), 41);
    // The other occupant of the slot brings nothing of it along.
    recomp::unload_overlays(static_cast<int32_t>(0x80400000), 0x80);
    recomp::load_overlays(0x3000, static_cast<int32_t>(0x80200000), 0x100);
    EXPECT_FALSE(callable(0x80200040));
    EXPECT_FALSE(callable(0x80300000));
}

TEST_F(TableBindingTest, WordsOutsideTheSectionOrPastTheImageBindNothing) {
    EXPECT_NE(warnings.find("Table 0x80000480 names no routine of section 3 for id 2"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("Table 0x80000480 names no routine of section 1 for id 65536"), std::string::npos)
        << warnings;
}

TEST_F(TableBindingTest, AWordNamingAnotherRoutineOfTheSectionIsRefused) {
    // fn<44> is already registered in section 1, at 0x80200000 + 0x3FE00000 = 0xC0000000. Its word
    // names 0x80200020, where fn<12> starts, and binding it would take that address away from
    // fn<12>.
    EXPECT_NE(warnings.find("Table 0x80000480 names 0x80200020 for id 4, where section 1 registers the routine at "
                            "0x80200020: the binding of the routine at 0xC0000000 is refused\n"),
              std::string::npos)
        << warnings;
    recomp::load_overlays(0x2000, static_cast<int32_t>(0x80200000), 0x80);
    EXPECT_EQ(run(0x80200020), 12);
    // A refused binding costs the routine nothing: it still answers at the address of its own
    // entry.
    EXPECT_EQ(run(0xC0000000), 44);
    EXPECT_EQ(run(0x80200040), 41) << "a word naming no other routine still binds";
}

} // namespace
