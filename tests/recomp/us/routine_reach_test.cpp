// The routines no whole-game run reaches are listed, each with why, in
// recomp/us/unreached_in_play.md; the list is kept as the routine census is. Its rows always
// name registered routines in order, with a reason of a known kind. Given VELMORA_REACH_CHECK_DIR
// (a folder of reach files that the suite's one-process run and its soak wrote), every routine
// those runs did not reach must be listed, and a listed routine they reached must leave the list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "list_table.hpp"
#include "reach_census.hpp"
#include "us_common/sections.hpp"

namespace {

namespace fs = std::filesystem;
using reach_census::routine;

// What keeps a routine from every run, as a row's reason begins.
const char* const reason_kinds[] = {
    "mode:",     // a mode the soak does not play (a league, a cup, practice, the demo's own paths)
    "ROM data:", // data only a ROM's screens reach (the synthetic image has no such screen)
    "callers:",  // its callers never call it in play
    "play:",     // the random play of today's soak does not come to it
    "untraced:", // not reached by today's runs, and not yet traced to one of the kinds above
};

struct row {
    size_t line;
    uint32_t section;
    std::optional<uint32_t> vram; // none: every routine of the section
    std::string name, reason;
};

// The rows: `| 31 | 0x802B57E4 | name | kind: why |` or `| 33 | all | | kind: why |`.
std::vector<row> read_list() {
    std::vector<row> rows;
    std::ifstream in(US_UNREACHED_IN_PLAY);
    EXPECT_TRUE(in.good()) << US_UNREACHED_IN_PLAY;
    std::string line;
    for (size_t n = 1; std::getline(in, line); n++) {
        if (!line.starts_with("| ") || line.starts_with("| section") || line.starts_with("|---")) continue;
        const std::vector<std::string> cells = list_table::cells(line);
        if (cells.size() != 4 || cells[0].empty() || cells[0].find_first_not_of("0123456789") != std::string::npos) {
            ADD_FAILURE() << "list line " << n << " is not | section | address or all | routine | why |: " << line;
            continue;
        }
        row r{n, static_cast<uint32_t>(std::stoul(cells[0])), std::nullopt, cells[2], cells[3]};
        if (cells[1] != "all") {
            if (!cells[1].starts_with("0x")) {
                ADD_FAILURE() << "list line " << n << ": '" << cells[1] << "' is neither an address nor all";
                continue;
            }
            r.vram = static_cast<uint32_t>(std::stoul(cells[1], nullptr, 16));
        }
        rows.push_back(r);
    }
    return rows;
}

std::string hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", v);
    return buf;
}

TEST(RoutineReach, EachListedRowNamesARegisteredRoutineInOrderWithAReason) {
    const std::vector<routine> all = reach_census::registered();
    const std::set<routine> registered(all.begin(), all.end());
    std::set<uint32_t> whole_sections;
    const std::vector<row> rows = read_list();
    for (size_t i = 0; i < rows.size(); i++) {
        const row& r = rows[i];
        SCOPED_TRACE("list line " + std::to_string(r.line));
        EXPECT_LT(r.section, us::section_count);
        bool known = false;
        for (const char* kind : reason_kinds) known |= r.reason.starts_with(kind) && r.reason.size() > std::string(kind).size() + 1;
        EXPECT_TRUE(known) << "the reason '" << r.reason << "' does not begin with a known kind and say why";
        if (i > 0) {
            const row& p = rows[i - 1];
            EXPECT_TRUE(p.section < r.section || (p.section == r.section && p.vram && r.vram && *p.vram < *r.vram))
                << "out of order: one row per routine, by section then address, a whole section alone";
        }
        if (!r.vram) {
            whole_sections.insert(r.section);
            EXPECT_TRUE(r.name.empty()) << "a row for a whole section names no routine";
            continue;
        }
        EXPECT_FALSE(whole_sections.contains(r.section)) << "the whole section is listed already";
        EXPECT_TRUE(registered.contains({r.section, *r.vram, r.name}))
            << "no routine `" << r.name << "` is registered at " << hex(*r.vram) << " in section " << r.section;
    }
}

TEST(RoutineReach, EveryRoutineTheRunsDidNotReachIsListedAndNoReachedOne) {
    const char* dir = std::getenv("VELMORA_REACH_CHECK_DIR");
    if (dir == nullptr || *dir == '\0') {
        GTEST_SKIP() << "no VELMORA_REACH_CHECK_DIR: scripts/test checks the list after its runs";
    }
    size_t files = 0;
    const std::set<routine> reached = reach_census::read_reached(dir, files);
    ASSERT_GT(files, 0u) << "no reach file in " << dir;
    std::map<std::pair<uint32_t, uint32_t>, const row*> listed;
    std::map<uint32_t, const row*> whole_sections;
    const std::vector<row> rows = read_list();
    for (const row& r : rows) {
        if (r.vram) {
            listed[{r.section, *r.vram}] = &r;
        } else {
            whole_sections[r.section] = &r;
        }
    }
    std::set<const row*> reached_rows;
    std::string missing;
    for (const routine& r : reach_census::registered()) {
        const row* covering = nullptr;
        if (const auto it = listed.find({r.section, r.vram}); it != listed.end()) covering = it->second;
        if (const auto it = whole_sections.find(r.section); it != whole_sections.end()) covering = it->second;
        if (reached.contains(r)) {
            if (covering != nullptr && reached_rows.insert(covering).second) {
                ADD_FAILURE() << "remove list line " << covering->line << " (section " << r.section << "): the runs reach "
                              << r.name << " at " << hex(r.vram);
            }
        } else if (covering == nullptr) {
            missing += "| " + std::to_string(r.section) + " | " + hex(r.vram) + " | `" + r.name + "` | <kind>: <why> |\n";
        }
    }
    EXPECT_TRUE(missing.empty()) << "routines no run reached, not listed in " << US_UNREACHED_IN_PLAY << ":\n" << missing;
}

// A long soak plays more matches than the machine has process numbers before they wrap: a run
// whose number an earlier run of the same folder had writes a file of its own beside that one,
// and the routines of both count.
TEST(RoutineReach, ARunWithAnEarlierRunsProcessNumberKeepsBothFiles) {
    const fs::path dir = fs::temp_directory_path() / ("velmora-reach-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    constexpr long pid = 4242;
    const char* const runs[] = {"1\t0x801B0000\tfirst_run_routine\n", "1\t0x801B0010\tsecond_run_routine\n",
                                "2\t0x801DD1A0\tthird_run_routine\n"};
    std::vector<fs::path> written;
    for (const char* lines : runs) {
        const fs::path own = reach_census::own_reach_file(dir, pid);
        std::ofstream(own) << lines;
        written.push_back(own);
    }
    EXPECT_EQ(written[0].filename(), "reached-4242.tsv");
    EXPECT_EQ(written[1].filename(), "reached-4242-1.tsv");
    EXPECT_EQ(written[2].filename(), "reached-4242-2.tsv");
    size_t files = 0;
    const std::set<routine> reached = reach_census::read_reached(dir, files);
    EXPECT_EQ(files, 3u);
    EXPECT_EQ(reached.size(), 3u);
    EXPECT_TRUE(reached.contains(routine{1, 0x801B0010, "second_run_routine"}));
    fs::remove_all(dir);
}

} // namespace
