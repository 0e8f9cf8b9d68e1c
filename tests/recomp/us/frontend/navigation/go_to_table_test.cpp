// The go-to tables of sections 22 and 26 against what their rows imply but do not state twice:
// step order, where each screen's code lies, which sections a row's group brings in, where the
// exit tables lie, and that every step is a routine of its own under its address.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <span>
#include <string>

#include "navigation_test.hpp"
#include "us_common/sections.hpp"
#include "us_frontend/go_to_rows.hpp"

namespace {

namespace nav = us::frontend::navigation;

// The sections each scene-group loader brings in.
std::set<uint32_t> sections_of(uint32_t group) {
    // A section can belong to several groups: 48 and 58 come with R, U and V, and 32 with both P
    // and P2. A bit that names no loader gives an empty set, which the row check treats as a
    // failure.
    switch (group) {
    case us::frontend::group_r: return {27, 28, 29, 30, 58, 48};
    case us::frontend::group_p: return {31, 32, 33, 34, 35, 36};
    case us::frontend::group_q: return {38, 39, 40};
    case us::frontend::group_s: return {41, 42, 43};
    case us::frontend::group_t: return {44, 45, 60};
    case us::frontend::group_p2: return {32, 37};
    case us::frontend::group_u: return {46, 48, 58};
    case us::frontend::group_v: return {47, 48, 58};
    default: return {};
    }
}
// The main segment, section 19 and the library stay resident under every group.
bool resident(uint32_t section) { return section == 0 || section == 19 || section == 22; }

bool in_image(uint32_t section, uint32_t address) {
    const us::section_row& s = us::section(section);
    // The lower bound is tested first because the subtraction is unsigned and would wrap for a
    // smaller address. Comparing offsets with the ROM length keeps the end exclusive.
    return address >= s.vram && address - s.vram < s.rom_end - s.rom_start;
}
// The initialised data that follows a section's code.
bool in_data(uint32_t section, uint32_t address) {
    // Addresses from the end of the code up to the end of the ROM image count as data.
    const us::section_row& s = us::section(section);
    return address >= s.code_end() && in_image(section, address);
}

// Pairs a section's go-to rows with its number and with the text that ends its routines'
// registered names.
struct Table {
    uint32_t section;
    std::span<const nav::go_to_row> rows;
    const char* rom;
};

TEST(GoToTables, RowsAgreeWithTheSectionsAndTheLoaders) {
    const Table tables[] = {{22, nav::library_go_to_rows(), "32F090"}, {26, nav::helper_go_to_rows(), "3AFF70"}};
    for (const Table& t : tables) {
        // Holds every load and enter step of one table, for the duplicate and neighbour checks
        // below. A load of 0 marks a row with only an enter step and is left out.
        std::vector<uint32_t> steps;
        for (const nav::go_to_row& row : t.rows) {
            for (uint32_t a : {row.load, row.enter}) {
                if (a != 0) {
                    steps.push_back(a);
                }
            }
        }
        // adjacent_find sees only equal neighbours, so duplicates show up only after sorting.
        std::sort(steps.begin(), steps.end());
        EXPECT_EQ(std::adjacent_find(steps.begin(), steps.end()), steps.end()) << "a step address appears twice";
        for (const nav::go_to_row& row : t.rows) {
            SCOPED_TRACE(testing::Message() << std::hex << "row " << row.load << " / " << row.enter);
            EXPECT_TRUE(us::section(t.section).holds(row.enter));
            if (row.load != 0) {
                EXPECT_TRUE(us::section(t.section).holds(row.load));
                EXPECT_LT(row.load, row.enter);
                // No other step of the table may lie between the two. With a load at 0x803AC038
                // and its enter at 0x803AC088, a step at 0x803AC060 would fail the row.
                EXPECT_FALSE(std::any_of(steps.begin(), steps.end(),
                                         [&](uint32_t a) { return a > row.load && a < row.enter; }))
                    << "the enter step is not the routine after its load step";
                EXPECT_FALSE(sections_of(row.group).empty()) << "group bit " << row.group;
                // P2 rows wait 3 frames and all other groups 9.
                EXPECT_EQ(row.wait, row.group == us::frontend::group_p2 ? 3 : 9);
            }
            // A row without a screen has no entry, section or exit table to check, but its step
            // addresses were checked above.
            if (row.entry == 0) {
                continue;
            }
            EXPECT_TRUE(in_image(row.section, row.entry)) << "screen " << row.entry << " in section " << std::dec
                                                          << int{row.section};
            if (row.load != 0) {
                // Without a load step no group is asked for, so this applies only to loading rows.
                // The screen's code must be resident under every group or come with this one.
                EXPECT_TRUE(resident(row.section) || sections_of(row.group).contains(row.section))
                    << "section " << std::dec << int{row.section} << " is not brought in by the row's group";
            }
            EXPECT_TRUE(in_data(22, row.table) || in_data(26, row.table)) << "exit table " << row.table;
            // The second table counts only when the step chooses between two.
            if (row.pick != nav::table_pick::fixed) {
                EXPECT_TRUE(in_data(22, row.alt_table) || in_data(26, row.alt_table)) << "exit table " << row.alt_table;
            }
        }
    }
}

TEST(GoToTables, EveryStepIsARoutineUnderItsAddressAndName) {
    const Table tables[] = {{22, nav::library_go_to_rows(), "32F090"}, {26, nav::helper_go_to_rows(), "3AFF70"}};
    for (const Table& t : tables) {
        const std::vector<us::routine_entry> routines = us::section_routines(t.section);
        // An address with no routine gives an empty string, so the comparison fails and prints the
        // name that was expected.
        const auto registered = [&](uint32_t address) -> std::string {
            for (const us::routine_entry& e : routines) {
                if (e.vram == address) {
                    return e.name;
                }
            }
            return "";
        };
        for (const nav::go_to_row& row : t.rows) {
            char name[32];
            if (row.load != 0) {
                // Load 0x8029C5C4 in section 26 must be registered as func_8029C5C4_ovl_3AFF70.
                // That is 24 characters and a terminator, which fits the 32-byte buffer.
                std::snprintf(name, sizeof name, "func_%08X_ovl_%s", row.load, t.rom);
                EXPECT_EQ(registered(row.load), name);
            }
            // For a row with no screen, only the load step is compared by name.
            if (row.entry != 0) {
                std::snprintf(name, sizeof name, "func_%08X_ovl_%s", row.enter, t.rom);
                EXPECT_EQ(registered(row.enter), name);
            }
        }
    }
}

} // namespace
