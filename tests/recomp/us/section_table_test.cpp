// Release A's section table walked row by row: the loaders copy what the rows say, the routines
// and address constants lie inside their sections, and the release record's game words are the
// address headers' own.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "addresses.hpp"
#include "cart_test.hpp"
#include "librecomp/releases.hpp"
#include "recomp_us/main_segment.hpp"
#include "recomp_us/release_a.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/project.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/known_routines.hpp"
#include "us_common/sections.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

// Checks release A's section table against the game's loaders, the runtime's function lookup and
// the address headers. The loader fixture replaces the DMA and clearing routines with recorders,
// so a loader runs without moving data and its calls can be compared with the rows. The table
// tests then match rows, routines and the overlay list with one another, and load each section's
// range in turn to see which routines can be found. The last test compares the release record's
// words with the header constants and calls its routines through stubs.
class SectionLoaders : public us_test::CartTest {
protected:
    // One DMA request, its fields in the order of the routine's first three arguments.
    struct Copy {
        uint32_t rom, ram, bytes;
    };
    SectionLoaders() {
        dma.does([this](uint8_t*, recomp_context* c) {
            copies.push_back({recomp::arg_u32(c, 0), recomp::arg_u32(c, 1), recomp::arg_u32(c, 2)});
        });
        zero.does([this](uint8_t*, recomp_context* c) { clears.emplace(recomp::arg_u32(c, 0), recomp::arg_u32(c, 1)); });
    }
    // How far the copies reach from the row's ROM start into its address, pieces included.
    uint32_t copied_from(const us::section_row& row) const {
        // `rom` and `ram` move on together past each piece that starts exactly where the last one
        // ended. Passes repeat until one adds nothing, so the order of the calls does not matter:
        // if the second half was recorded first, the first pass takes the first half and the next
        // pass the second.
        uint32_t rom = row.rom_start, ram = row.vram;
        for (bool grew = true; grew;) {
            grew = false;
            for (const Copy& c : copies) {
                // The test for zero bytes keeps an empty copy from matching for ever, and the
                // bound on `rom` stops the walk at the row's end, where a neighbouring section's
                // copy could follow on.
                if (c.rom == rom && c.ram == ram && c.bytes != 0 && rom < row.rom_end) {
                    rom += c.bytes;
                    ram += c.bytes;
                    grew = true;
                }
            }
        }
        // A gap between pieces ends the walk early and gives less than the row's range; a last
        // piece that runs over gives more. Either fails the comparison for equality.
        return rom - row.rom_start;
    }
    std::vector<Copy> copies;
    // A multimap keeps repeated clears of one address apart, so a section cleared twice is counted
    // as two.
    std::multimap<uint32_t, uint32_t> clears;
    // The stubs come after the two containers, so they are destroyed first and their recorders
    // never outlive what they write to.
    support::RoutineStub dma{fn::dma_rom_to_ram};
    support::RoutineStub zero{fn::bzero};
    support::RoutineStub setup_18{fn::run_variant_patches_s18};
    support::RoutineStub end_task{fn::end_current_task};
    support::RoutineStub file_list{fn::queue_file_list};
};

TEST_F(SectionLoaders, EveryLoaderCopiesItsRowsRangeAndClearsItsRowsBss) {
    // The two modes choose the sections for some loaders: `load_match_overlays_1_2` brings in 4
    // and 5 for modes 0 and 1, but 10 and 6 for 9 and 0. A loader may also bring in more than its
    // name says, as `load_overlay_17` does with 18.
    struct Case {
        us::routine_id loader;
        uint8_t match_mode, scene_mode;
        std::vector<uint32_t> sections;
    } cases[] = {
        {fn::load_match_overlays_1_2, 0, 1, {1, 2, 4, 5}},
        {fn::load_match_overlays_1_2, 9, 0, {1, 2, 10, 6}},
        {fn::load_overlay_3, 0, 0, {3}},
        {fn::load_overlays_9_with_11_or_12, 0, 10, {9, 11}},
        {fn::load_overlays_9_with_11_or_12, 0, 0, {9, 12}},
        {fn::load_overlay_17, 0, 0, {17, 18}},
        {fn::load_overlay_21, 0, 0, {21}},
        {fn::load_overlays_23_24, 0, 0, {23, 24}},
        {fn::load_overlay_25, 0, 0, {25}},
        {fn::load_overlays_49_50_51, 0, 0, {49, 50, 51}},
        {fn::load_overlays_49_52_53_54, 0, 0, {49, 52, 53, 54}},
        {fn::load_overlay_56, 0, 0, {56}},
        {fn::load_overlay_62, 0, 0, {62}},
        {fn::load_overlay_63, 0, 0, {63}},
        {fn::load_overlay_64_step, 0, 0, {64}},
        {fn::load_overlay_65_step, 0, 0, {65}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "loader 0x" << c.loader);
        // Both records start empty for each case, or a section copied by an earlier loader would
        // count for this one.
        copies.clear();
        clears.clear();
        put_u32(us::game_state_addr + 0x24, 0);
        put_u32(ram::expansion_group_word.addr, 0);
        put_u8(ram::match_mode.addr, c.match_mode);
        put_u8(ram::match_scene_mode.addr, c.scene_mode);
        run(c.loader);
        for (uint32_t n : c.sections) {
            SCOPED_TRACE(testing::Message() << std::dec << "section " << n);
            const us::section_row& row = us::section(n);
            EXPECT_EQ(copied_from(row), row.rom_end - row.rom_start);
            // The row's size covers the code; the copied range may be longer, as it also carries
            // the section's initialised data.
            EXPECT_GE(copied_from(row), row.size);
            EXPECT_EQ(clears.count(row.bss), 1u);
            auto clear = clears.find(row.bss);
            // The count above does not stop the test when it fails, so a missing clear must be
            // kept from being dereferenced here.
            if (clear != clears.end()) {
                EXPECT_EQ(clear->second, row.bss_bytes);
            }
        }
    }
}

TEST(SectionTable, RowsRoutinesAndAddressConstantsAgree) {
    const auto rows = us::code_sections();
    // Fatal, as the loop indexes both tables with the same number.
    ASSERT_EQ(rows.size(), us::section_count);
    for (uint32_t n = 0; n < rows.size(); n++) {
        SCOPED_TRACE(testing::Message() << "section " << n);
        const recomp::CodeSection& s = rows[n];
        const us::section_row& row = us::section(n);
        EXPECT_EQ(s.index, n);
        EXPECT_EQ(s.rom, row.rom_start);
        EXPECT_EQ(s.ram, row.vram);
        EXPECT_EQ(s.size, row.size);
        std::set<uint32_t> addresses;
        for (size_t f = 0; f < s.function_count; f++) {
            const recomp::FunctionEntry& e = s.functions[f];
            const uint32_t vram = s.ram + e.offset;
            // `insert` reports false for an address already in the set, which is how two entries
            // at one address show up.
            EXPECT_TRUE(addresses.insert(vram).second) << std::hex << "two routines at 0x" << vram;
            EXPECT_NE(e.native_function, nullptr);
            // Reserved addresses are let off the bounds checks only; they have already been
            // checked for duplicates and for a native function.
            if (us::project::reserved(vram)) {
                continue;
            }
            EXPECT_LT(e.offset, s.size) << std::hex << "routine 0x" << vram << " outside its section";
            // The end is exclusive, so a routine may finish exactly at the section's size.
            EXPECT_LE(e.offset + e.rom_size, s.size) << std::hex << "routine 0x" << vram << " runs past the code end";
        }
    }
    // The main segment lists the OS adapters and the shell's replacements as natives.
    auto entry_at = [&](uint32_t vram) {
        // Finds the entry by its full address. An address that is not listed gives a blank entry
        // instead of a failure, so callers have to check what comes back.
        const recomp::CodeSection& main = rows[us::main_segment];
        for (size_t f = 0; f < main.function_count; f++) {
            if (main.ram + main.functions[f].offset == vram) return main.functions[f];
        }
        return recomp::FunctionEntry{};
    };
    for (us::routine_id native : {fn::osCreateThread, fn::osRecvMesg, fn::osGetMemSize, fn::pi_read_io, fn::osGetCount}) {
        // This check has to stand beside the next one: a blank entry for a missing routine would
        // also have a `rom_size` of 0 and pass that one alone.
        EXPECT_NE(entry_at(native.addr.vram).native_function, nullptr) << native;
        EXPECT_EQ(entry_at(native.addr.vram).rom_size, 0u) << native;
    }
    // A translated routine runs up to the next routine the headers know of.
    EXPECT_EQ(entry_at(fn::clamp_int.addr.vram).rom_size, fn::clamp_float.addr.vram - fn::clamp_int.addr.vram);

    for (const us::known_routine& k : us::known_routines()) {
        // Each routine the headers know must be at a reserved address or inside some row;
        // otherwise no section could ever bring it in.
        const bool placed = us::project::reserved(k.address) ||
                            std::any_of(us::sections.begin(), us::sections.end(),
                                        [&](const us::section_row& row) { return row.holds(k.address); });
        EXPECT_TRUE(placed) << k.name << std::hex << " at 0x" << k.address << " lies in no section";
    }
}

// Loading one section's ROM range makes exactly its routines callable, wherever it is copied.
TEST(SectionTable, LoadingARangeMakesExactlyThatSectionCallable) {
    us::register_sections_a();
    const auto rows = us::code_sections();
    for (const recomp::CodeSection& s : rows) {
        SCOPED_TRACE(testing::Message() << "section " << s.index);
        // Once at the section's own address and once 1 MiB higher, which shows that routines are
        // found by their offset from where the copy went and not by a fixed address.
        for (uint32_t at : {s.ram, s.ram + 0x100000}) {
            // Drops what the round before loaded, so that whatever is found below comes from this
            // one copy.
            recomp::init_overlays();
            recomp::load_overlays(s.rom, static_cast<int32_t>(at), s.size);
            EXPECT_EQ(recomp::loaded_section_address(s.index), at);
            // Where the copy lands on another section's routine, the copy's routine answers there.
            std::set<uint32_t> copied;
            // Notes the addresses this copy occupies, since another section's routine may have its
            // home at one of them and a lookup there rightly finds something.
            for (size_t f = 0; f < s.function_count; f++) {
                copied.insert(at + s.functions[f].offset);
            }
            for (const recomp::CodeSection& other : rows) {
                for (size_t f = 0; f < other.function_count; f++) {
                    const uint32_t vram = at + other.functions[f].offset;
                    recomp_func_t* found = recomp::find_function(static_cast<int32_t>(vram));
                    if (&other == &s) {
                        EXPECT_EQ(found, other.functions[f].native_function) << std::hex << vram;
                    } else if (other.ram + other.functions[f].offset != vram &&
                               !copied.contains(other.ram + other.functions[f].offset)) {
                        // Reached only for a routine whose section does not have its home at `at`
                        // and whose own address the copy did not fill: nothing may answer there.
                        EXPECT_EQ(recomp::find_function(static_cast<int32_t>(other.ram + other.functions[f].offset)),
                                  nullptr);
                    }
                }
            }
        }
    }
    // These tests have no fixture to tidy up after them, so the registered sections and the lookup
    // are emptied by hand before the next test.
    recomp::register_overlays({});
    recomp::init_overlays();
}

TEST(SectionTable, OverlayListNamesEverySectionButTheMainSegment) {
    const auto list = us::overlay_list();
    ASSERT_EQ(list.size(), 65u);
    for (uint32_t n = 1; n < us::section_count; n++) {
        // The main segment, section 0, is not listed, so section n is entry n - 1: `list[24]`
        // below is section 25 and `list[61]` is section 62.
        const vlm::OverlayListEntry& e = list[n - 1];
        EXPECT_EQ(e.rom, us::section(n).rom_start);
        EXPECT_EQ(e.vram, us::section(n).vram);
        EXPECT_EQ(e.size, us::section(n).size);
    }
    // Fixed values, so that the list and the table cannot both drift and still agree with each
    // other.
    EXPECT_STREQ(list.front().name, "ovl_25D3D0");
    EXPECT_EQ(list.front().size, 0x2B1B4u);
    EXPECT_STREQ(list[24].name, "ovl_3AB0E0");
    EXPECT_EQ(list.back().vram, 0x80582760u);
    EXPECT_EQ(list[61].vram, us::expansion::fn::queue_mode_files_a.addr.vram);
}

class ReleaseRecord : public us_test::GameTest {};

TEST_F(ReleaseRecord, GameWordsAreTheAddressHeadersOwn) {
    // Has to come first, as it sets up the record that is read below.
    us::attach_release_a();
    const vlm::VersionRecord& a = vlm::releases[0];
    // Compares the addresses of the arrays, not their contents: the record must refer to the very
    // list, not to an equal copy.
    EXPECT_EQ(a.overlay_list.data(), us::overlay_list().data());
    EXPECT_EQ(a.section_registration, &us::register_sections_a);
    EXPECT_EQ(a.gating_overlay_rom, us::section(22).rom_start);
    EXPECT_EQ(a.projection_value_1, ram::frustum_slope_horizontal.addr);
    EXPECT_EQ(a.projection_value_2, ram::far_half_extent_horizontal.addr);
    EXPECT_EQ(a.dl_head, ram::dl_head.addr);
    EXPECT_EQ(a.resolution_byte, ram::requested_resolution.addr);
    EXPECT_EQ(a.state_hash_word_1, ram::random_state_word.addr);
    EXPECT_EQ(a.state_hash_word_2, ram::shift_random_word.addr);
    EXPECT_EQ(static_cast<uint32_t>(vlm::game_entry(a).entrypoint_address), fn::game_boot_entry.addr.vram);
    // The record's routines reach the game through the lookup, at the headers' addresses.
    support::RoutineStub entry(fn::game_boot_entry);
    support::RoutineStub resolution(fn::set_display_resolution);
    a.entry(rdram, &ctx);
    a.resolution_handler(rdram, &ctx);
    EXPECT_EQ(entry.call_count(), 1u);
    EXPECT_EQ(resolution.call_count(), 1u);
    // Attaching release A must not make the other two records startable.
    EXPECT_FALSE(vlm::can_start(vlm::releases[1]));
    EXPECT_FALSE(vlm::can_start(vlm::releases[2]));
}

} // namespace
