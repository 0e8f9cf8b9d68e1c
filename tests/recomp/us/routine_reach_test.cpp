// The routines no whole-game run reaches are listed, each with why, in
// recomp/us/unreached_in_play.md; the list is kept as the routine census is. Its rows always
// name registered routines in order, with a reason of a known kind. Given VELMORA_REACH_CHECK_DIR
// (a folder of reach files that the suite's one-process run and its soak wrote), every routine
// those runs did not reach must be listed, and a listed routine they reached must leave the list
// (unless its row says its reach follows the host threads' timing).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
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
    "no caller:", // no code of the game names it
    "callers:",  // its callers never call it in play (a path no caller takes)
    "play:",     // the random play of today's soak does not come to it
    "timing:",   // reached or not as the host's threads meet, whatever the runs' inputs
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

// The list against what the runs reached: a line for each reached routine whose row must go
// ("remove list line ..."), and a row to add for each routine the runs did not reach and no row
// covers. A `timing:` row stays whether its routine was reached or not.
struct list_check {
    std::vector<std::string> reached_rows;
    std::string missing;
};

list_check check_list(const std::vector<row>& rows, const std::vector<routine>& registered,
                      const std::set<routine>& reached) {
    std::map<std::pair<uint32_t, uint32_t>, const row*> listed;
    std::map<uint32_t, const row*> whole_sections;
    for (const row& r : rows) {
        if (r.vram) {
            listed[{r.section, *r.vram}] = &r;
        } else {
            whole_sections[r.section] = &r;
        }
    }
    std::set<const row*> reached_rows;
    list_check out;
    for (const routine& r : registered) {
        const row* covering = nullptr;
        if (const auto it = listed.find({r.section, r.vram}); it != listed.end()) covering = it->second;
        if (const auto it = whole_sections.find(r.section); it != whole_sections.end()) covering = it->second;
        if (reached.contains(r)) {
            if (covering != nullptr && !covering->reason.starts_with("timing:") && reached_rows.insert(covering).second) {
                out.reached_rows.push_back("remove list line " + std::to_string(covering->line) + " (section " +
                                           std::to_string(r.section) + "): the runs reach " + r.name + " at " + hex(r.vram));
            }
        } else if (covering == nullptr) {
            out.missing += "| " + std::to_string(r.section) + " | " + hex(r.vram) + " | `" + r.name + "` | <kind>: <why> |\n";
        }
    }
    return out;
}

// The check on a small list: a reached routine's row must go, of any kind but `timing:`, whose
// routine may be reached or not; an unreached routine needs a row.
TEST(RoutineReach, TheCheckWantsReachedRowsGoneButTimingRowsEitherWay) {
    const std::vector<routine> registered = {{0, 0x100, "a"}, {0, 0x200, "b"}, {0, 0x300, "c"}, {0, 0x400, "d"},
                                             {0, 0x500, "e"}, {2, 0x100, "f"}};
    const std::vector<row> rows = {{1, 0, 0x100, "a", "callers: x"}, {2, 0, 0x200, "b", "timing: x"},
                                   {3, 0, 0x300, "c", "timing: x"},  {4, 0, 0x400, "d", "play: x"},
                                   {5, 2, std::nullopt, "", "mode: x"}};
    // Reached: a (a callers: row), b (a timing: row), e (no row) and f (its section's row).
    const list_check got = check_list(rows, registered, {{0, 0x100, "a"}, {0, 0x200, "b"}, {0, 0x500, "e"}, {2, 0x100, "f"}});
    EXPECT_EQ(got.reached_rows, (std::vector<std::string>{"remove list line 1 (section 0): the runs reach a at 0x00000100",
                                                          "remove list line 5 (section 2): the runs reach f at 0x00000100"}));
    EXPECT_EQ(got.missing, "");
    // Nothing reached: every row stands, and a routine without one is wanted.
    const list_check none = check_list(rows, registered, {});
    EXPECT_TRUE(none.reached_rows.empty());
    EXPECT_EQ(none.missing, "| 0 | 0x00000500 | `e` | <kind>: <why> |\n");
}

TEST(RoutineReach, EveryRoutineTheRunsDidNotReachIsListedAndNoReachedOne) {
    const char* dir = std::getenv("VELMORA_REACH_CHECK_DIR");
    if (dir == nullptr || *dir == '\0') {
        GTEST_SKIP() << "no VELMORA_REACH_CHECK_DIR: scripts/test checks the list after its runs";
    }
    size_t files = 0;
    const std::set<routine> reached = reach_census::read_reached(dir, files);
    ASSERT_GT(files, 0u) << "no reach file in " << dir;
    const list_check got = check_list(read_list(), reach_census::registered(), reached);
    for (const std::string& line : got.reached_rows) {
        ADD_FAILURE() << line;
    }
    EXPECT_TRUE(got.missing.empty()) << "routines no run reached, not listed in " << US_UNREACHED_IN_PLAY << ":\n"
                                     << got.missing;
}

// The routines a product source names through their address constants (`fn::name`, however
// qualified), outside each one's own definition: a call, a watcher or a hook handed on, a table
// entry. By name, with the section when the name is qualified by a section's namespace (`sNN::`).
struct named_routine {
    std::string name;
    std::optional<uint32_t> section;
    std::string where;
};

std::vector<named_routine> routines_named_in(const std::string& file, const std::string& src) {
    // The bodies of the translated routines, by name: a routine's own constant there is no caller.
    static const std::regex definition(R"(\bvoid\s+(\w+)\s*\(\s*uint8_t\s*\*\s*rdram\s*,\s*recomp_context\s*\*\s*ctx\s*\)\s*\{)");
    struct body {
        size_t first, end;
        std::string name;
    };
    std::vector<body> bodies;
    for (auto it = std::sregex_iterator(src.begin(), src.end(), definition); it != std::sregex_iterator(); ++it) {
        const size_t open = static_cast<size_t>(it->position(0) + it->length(0)) - 1;
        size_t depth = 0, at = open;
        for (; at < src.size(); at++) {
            if (src[at] == '{') depth++;
            if (src[at] == '}' && --depth == 0) break;
        }
        bodies.push_back({open, at, (*it)[1].str()});
    }
    static const std::regex use(R"(\b(?:s(\d+)\s*::\s*)?fn\s*::\s*(\w+))");
    std::vector<named_routine> out;
    for (auto it = std::sregex_iterator(src.begin(), src.end(), use); it != std::sregex_iterator(); ++it) {
        const size_t at = static_cast<size_t>(it->position(0));
        const std::string name = (*it)[2].str();
        const bool own = std::any_of(bodies.begin(), bodies.end(),
                                     [&](const body& b) { return b.name == name && at > b.first && at < b.end; });
        if (own) continue;
        std::optional<uint32_t> section;
        if ((*it)[1].matched) section = static_cast<uint32_t>(std::stoul((*it)[1].str()));
        const size_t line = static_cast<size_t>(std::count(src.begin(), src.begin() + static_cast<std::ptrdiff_t>(at), '\n')) + 1;
        out.push_back({name, section, file + ":" + std::to_string(line)});
    }
    return out;
}

// The reader on small sources: a call from another routine or a helper names the routine, with
// the section whose namespace qualifies it; its own definition and registration do not.
TEST(RoutineReach, TheNameReaderFindsCallsOutsideTheRoutinesOwnBody) {
    const std::string src = "void own(uint8_t* rdram, recomp_context* ctx) {\n"
                            "    const routine r(rdram, ctx, fn::own);\n"
                            "    if (x) { r.call(fn::own); }\n"
                            "}\n"
                            "void other(uint8_t* rdram, recomp_context* ctx) {\n"
                            "    const routine r(rdram, ctx, fn::other);\n"
                            "    r.call<int32_t>(engine::fn::callee, 1);\n"
                            "    r.call(s38::fn::in_section);\n"
                            "}\n"
                            "inline void helper(routine& r) { r.call(fn::from_helper); }\n"
                            "const routine_entry table[] = {US_ROUTINE(registered_only)};\n";
    std::vector<std::string> found;
    for (const named_routine& n : routines_named_in("f.cpp", src)) {
        found.push_back(n.name + (n.section ? "@" + std::to_string(*n.section) : "") + " " + n.where);
    }
    EXPECT_EQ(found, (std::vector<std::string>{"callee f.cpp:7", "in_section@38 f.cpp:8", "from_helper f.cpp:10"}));
}

// A `no caller:` row says no code of the game names its routine: one that a product source names
// belongs to another kind (`callers:`, with the path its callers do not take).
TEST(RoutineReach, ANoCallerRowNamesARoutineNoProductSourceNames) {
    const fs::path root = VELMORA_SOURCE_DIR;
    std::map<std::string, std::vector<named_routine>> named;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root / "recomp")) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".hpp")) continue;
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        for (named_routine& n : routines_named_in(fs::relative(e.path(), root).string(), text.str())) {
            named[n.name].push_back(std::move(n));
        }
    }
    ASSERT_GT(named.size(), 1000u) << "the reader found too few routines named in the product's sources";
    for (const row& r : read_list()) {
        if (!r.reason.starts_with("no caller:")) continue;
        const auto it = named.find(r.name);
        if (it == named.end()) continue;
        for (const named_routine& n : it->second) {
            EXPECT_TRUE(n.section && *n.section != r.section)
                << "list line " << r.line << ": `" << r.name << "` has no caller, yet " << n.where << " names it";
        }
    }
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
