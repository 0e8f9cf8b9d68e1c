// Every routine that translated code names must be reachable on a real boot: registered in
// release A's section table, in a section that can be loaded beside the caller's, or listed in
// the census of routines not built yet (recomp/us/unreached_routines.md). The census must shrink
// with the code: a listed routine that has become registered, or that nothing names any more,
// fails as well, and so does a row out of address order. Each routine name stands for one game
// address, but for the listed copies of one routine in several overlays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "list_table.hpp"
#include "recomp_us/main_segment.hpp"
#include "support/rom_builder.hpp"
#include "recomp_us/release_a.hpp"
#include "recomp_us/unknown_routines.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/sections.hpp"

namespace {

namespace fs = std::filesystem;

struct constant {
    std::string ns; // the namespace that declares it, e.g. "us::match::fn"
    uint32_t address;
};

// Every routine constant of the address headers, namesakes included, by name.
std::multimap<std::string, constant> read_constants() {
    std::multimap<std::string, constant> out;
    std::ifstream in(US_ROUTINE_CONSTANTS);
    std::string ns, name, address;
    while (std::getline(in, ns, '\t') && std::getline(in, name, '\t') && std::getline(in, address)) {
        out.emplace(name, constant{ns, static_cast<uint32_t>(std::stoul(address, nullptr, 16))});
    }
    return out;
}

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The code alone: comments and the contents of literals blanked, line breaks kept so that line
// numbers stay.
std::string code_of(const std::string& text) {
    std::string out = text;
    for (size_t i = 0; i < out.size(); i++) {
        // A quote after a digit separates digits (1'000'000) and opens no literal.
        const bool separator = out[i] == '\'' && i > 0 && std::isalnum(static_cast<unsigned char>(out[i - 1]));
        if ((out[i] == '"' || out[i] == '\'') && !separator) {
            const char quote = out[i];
            for (i++; i < out.size() && out[i] != quote && out[i] != '\n'; i++) {
                if (out[i] == '\\' && i + 1 < out.size()) {
                    out[i++] = ' ';
                }
                out[i] = ' ';
            }
        } else if (out.compare(i, 2, "//") == 0) {
            for (; i < out.size() && out[i] != '\n'; i++) {
                out[i] = ' ';
            }
        } else if (out.compare(i, 2, "/*") == 0) {
            for (; i < out.size() && out.compare(i, 2, "*/") != 0; i++) {
                if (out[i] != '\n')
                    out[i] = ' ';
            }
            if (i + 1 < out.size()) {
                out[i] = out[i + 1] = ' ';
                i++;
            }
        }
    }
    return out;
}

bool is_word(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string word_at(const std::string& s, size_t at) {
    size_t end = at;
    while (end < s.size() && is_word(s[end]))
        end++;
    return s.substr(at, end - at);
}

// A named routine constant: `fn::name`, `area::fn::name`, or an alias of an area's `fn`.
struct use {
    std::string qualifier; // "engine::", "::us::sound::" or empty
    std::string name;
    size_t line;
};

struct source_file {
    std::string path; // relative to recomp/us
    std::string ns;   // the innermost `us` namespace it declares, e.g. "us::match"
    std::vector<use> uses;
    std::set<std::string> own_routines; // the routines its tables list
    std::set<std::string> includes;     // quoted includes, by file name
};

source_file scan(const fs::path& root, const fs::path& p) {
    source_file f;
    f.path = fs::relative(p, root).generic_string();
    const std::string raw = read_file(p);
    std::string text = code_of(raw);
    // Macro bodies name their parameters, not routines; what they name comes with each use.
    for (size_t at = text.find("#define"); at != std::string::npos; at = text.find("#define", at + 1)) {
        for (char previous = 0; at < text.size() && (text[at] != '\n' || previous == '\\'); at++) {
            previous = text[at];
            if (text[at] != '\n')
                text[at] = ' ';
        }
    }
    auto line_of = [&](size_t at) {
        return static_cast<size_t>(std::count(text.begin(), text.begin() + at, '\n')) + 1;
    };

    // Namespace aliases of an area's `fn` (`namespace kernel_text = frontend::fn;`).
    std::map<std::string, std::string> aliases;
    for (size_t at = text.find("namespace "); at != std::string::npos; at = text.find("namespace ", at + 1)) {
        const std::string alias = word_at(text, at + 10);
        size_t eq = at + 10 + alias.size();
        while (eq < text.size() && text[eq] == ' ')
            eq++;
        if (!alias.empty() && eq < text.size() && text[eq] == '=') {
            size_t target = eq + 1;
            while (target < text.size() && text[target] == ' ')
                target++;
            const size_t end = text.find(';', target);
            const std::string to = text.substr(target, end - target);
            if (to == "fn" || (to.size() > 4 && to.ends_with("::fn"))) {
                aliases[alias] = to.substr(0, to.size() - 2);
            }
        } else if (alias == "us") {
            size_t end = at + 10;
            while (end < text.size() && (is_word(text[end]) || text[end] == ':'))
                end++;
            const std::string ns = text.substr(at + 10, end - at - 10);
            if (ns.size() > f.ns.size() && !ns.ends_with("::fn"))
                f.ns = ns;
        }
    }
    auto qualifier_before = [&](size_t at) {
        size_t start = at;
        while (start > 0 && (is_word(text[start - 1]) || text[start - 1] == ':'))
            start--;
        return text.substr(start, at - start);
    };
    for (size_t at = text.find("fn::"); at != std::string::npos; at = text.find("fn::", at + 4)) {
        if (at > 0 && is_word(text[at - 1]))
            continue;
        const std::string name = word_at(text, at + 4);
        if (!name.empty())
            f.uses.push_back({qualifier_before(at), name, line_of(at)});
    }
    for (const auto& [alias, target] : aliases) {
        const std::string token = alias + "::";
        for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + 1)) {
            if (at > 0 && (is_word(text[at - 1]) || text[at - 1] == ':'))
                continue;
            const std::string name = word_at(text, at + token.size());
            if (!name.empty())
                f.uses.push_back({target, name, line_of(at)});
        }
    }
    for (const char* macro : {"US_ROUTINE(", "US_TEMPLATE_ROUTINE("}) {
        const std::string m = macro;
        for (size_t at = text.find(m); at != std::string::npos; at = text.find(m, at + 1)) {
            if (at > 0 && is_word(text[at - 1]))
                continue;
            const std::string name = word_at(text, at + m.size());
            if (!name.empty())
                f.own_routines.insert(name);
        }
    }
    // `US_SECTION_ROUTINE(s21, name)`: the routine's name follows its section's namespace.
    const std::string section_macro = "US_SECTION_ROUTINE(";
    for (size_t at = text.find(section_macro); at != std::string::npos; at = text.find(section_macro, at + 1)) {
        if (at > 0 && is_word(text[at - 1]))
            continue;
        size_t name_at = text.find(',', at);
        if (name_at == std::string::npos)
            continue;
        for (name_at++; name_at < text.size() && std::isspace(static_cast<unsigned char>(text[name_at])); name_at++) {
        }
        const std::string name = word_at(text, name_at);
        if (!name.empty())
            f.own_routines.insert(name);
    }
    for (size_t at = raw.find("#include \""); at != std::string::npos; at = raw.find("#include \"", at + 1)) {
        const size_t end = raw.find('"', at + 10);
        f.includes.insert(fs::path(raw.substr(at + 10, end - at - 10)).filename().string());
    }
    return f;
}

// The translated code: every source of the release's areas but the address headers, which only
// declare the constants.
std::vector<source_file> scan_translated_code() {
    const fs::path root = US_SOURCE_DIR;
    std::vector<source_file> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const fs::path& p = e.path();
        if (!e.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".hpp"))
            continue;
        if (p.parent_path().filename() == "addresses")
            continue;
        files.push_back(scan(root, p));
    }
    std::sort(files.begin(), files.end(), [](const source_file& a, const source_file& b) { return a.path < b.path; });
    return files;
}

using census_row = list_table::address_row;
using list_table::hex;

// The census rows: `| 0x802B57E4 | name | why it is not built yet |`.
std::vector<census_row> read_census() {
    std::vector<size_t> short_rows;
    std::vector<census_row> rows = list_table::address_rows(US_UNREACHED_ROUTINES, short_rows);
    for (const size_t n : short_rows) {
        ADD_FAILURE() << "census line " << n << " has fewer than 3 cells";
    }
    return rows;
}

class RoutineCensus : public testing::Test {
protected:
    static void SetUpTestSuite() {
        constants_ = new std::multimap<std::string, constant>(read_constants());
        files_ = new std::vector<source_file>(scan_translated_code());
    }
    static void TearDownTestSuite() {
        delete constants_;
        delete files_;
        constants_ = nullptr;
        files_ = nullptr;
    }

    // The address a use names, resolved as the compiler would: the qualifier's area, else the
    // file's own namespace and its parents; namesakes of one address are one routine.
    static bool resolve(const source_file& f, const use& u, uint32_t& address, std::string& problem) {
        std::vector<constant> found;
        for (auto [it, end] = constants_->equal_range(u.name); it != end; ++it)
            found.push_back(it->second);
        if (found.empty()) {
            problem = "names no routine constant of the address headers";
            return false;
        }
        auto keep = [&](auto pred) {
            std::vector<constant> kept;
            std::copy_if(found.begin(), found.end(), std::back_inserter(kept), pred);
            if (!kept.empty())
                found = kept;
            return !kept.empty();
        };
        if (!u.qualifier.empty()) {
            std::string q = u.qualifier.starts_with("::") ? u.qualifier.substr(2) : u.qualifier;
            keep([&](const constant& c) { return c.ns == q + "fn" || c.ns.ends_with("::" + q + "fn"); });
        } else {
            for (std::string ns = f.ns; !ns.empty();
                 ns = ns.rfind("::") == std::string::npos ? "" : ns.substr(0, ns.rfind("::"))) {
                if (keep([&](const constant& c) { return c.ns == ns + "::fn"; }))
                    break;
            }
        }
        std::set<uint32_t> addresses;
        for (const constant& c : found)
            addresses.insert(c.address);
        if (addresses.size() != 1) {
            problem = "could be any of " + std::to_string(addresses.size()) + " routines of that name; name its area";
            return false;
        }
        address = *addresses.begin();
        return true;
    }

    static std::multimap<std::string, constant>* constants_;
    static std::vector<source_file>* files_;
};

std::multimap<std::string, constant>* RoutineCensus::constants_ = nullptr;
std::vector<source_file>* RoutineCensus::files_ = nullptr;

// The addresses of the stand-ins for routines no description makes buildable: registered, and
// listed in the census all the same.
std::set<uint32_t> unknown_addresses() {
    std::set<uint32_t> out;
    for (const us::routine_table& t : us::unknown_routine_tables()) {
        for (const us::routine_entry& e : t.routines)
            out.insert(e.vram);
    }
    return out;
}

// Two sections can be loaded at once unless their code shares memory.
bool can_be_resident_together(uint32_t a, uint32_t b) {
    const us::section_row& x = us::section(a);
    const us::section_row& y = us::section(b);
    return x.vram + x.size <= y.vram || y.vram + y.size <= x.vram;
}

TEST_F(RoutineCensus, EveryNamedRoutineIsRegisteredWhereItsCallerRunsOrListed) {
    // Where each address is registered, and in which sections each registered routine name runs.
    std::map<uint32_t, std::set<uint32_t>> registered;
    for (const recomp::CodeSection& s : us::code_sections()) {
        for (size_t i = 0; i < s.function_count; i++) {
            registered[s.ram + s.functions[i].offset].insert(s.index);
        }
    }
    std::map<std::string, std::set<uint32_t>> sections_of_routine;
    std::map<std::pair<std::string, uint32_t>, std::set<uint32_t>> sections_of_entry;
    for (const us::routine_table& t : us::routine_tables()) {
        for (const us::routine_entry& e : t.routines) {
            sections_of_routine[e.name].insert(t.section);
            sections_of_entry[{e.name, e.vram}].insert(t.section);
        }
    }
    // The sections a file's code runs in: those of its own routines, or, for a helper header,
    // those of the files that include it. A name that sections share stands for the routine its
    // file's own namespace declares.
    std::map<std::string, std::set<uint32_t>> runs_in;
    for (const source_file& f : *files_) {
        for (const std::string& r : f.own_routines) {
            std::set<uint32_t> own;
            for (auto [it, end] = constants_->equal_range(r); it != end; ++it) {
                const auto entry = sections_of_entry.find({r, it->second.address});
                if (it->second.ns.starts_with(f.ns + "::") && entry != sections_of_entry.end()) {
                    own.insert(entry->second.begin(), entry->second.end());
                }
            }
            const auto it = sections_of_routine.find(r);
            if (!own.empty()) {
                runs_in[f.path].insert(own.begin(), own.end());
            } else if (it != sections_of_routine.end()) {
                runs_in[f.path].insert(it->second.begin(), it->second.end());
            }
        }
    }
    for (bool grew = true; grew;) {
        grew = false;
        for (const source_file& f : *files_) {
            for (const source_file& header : *files_) {
                if (header.path.ends_with(".hpp") && f.includes.contains(fs::path(header.path).filename().string())) {
                    std::set<uint32_t>& into = runs_in[header.path];
                    const size_t before = into.size();
                    into.insert(runs_in[f.path].begin(), runs_in[f.path].end());
                    grew |= into.size() != before;
                }
            }
        }
    }

    const std::vector<census_row> rows = read_census();
    std::map<uint32_t, const census_row*> listed;
    for (size_t i = 0; i < rows.size(); i++) {
        const census_row& row = rows[i];
        if (i > 0 && rows[i - 1].address >= row.address) {
            ADD_FAILURE() << "census line " << row.line << ": " << hex(row.address) << " " << row.name
                          << " is out of address order (one row per routine, rising addresses)";
        }
        listed.emplace(row.address, &row);
        bool declared = false;
        for (auto [it, end] = constants_->equal_range(row.name); it != end; ++it)
            declared |= it->second.address == row.address;
        EXPECT_TRUE(declared) << "census line " << row.line << ": no routine constant `" << row.name << "` stands at "
                              << hex(row.address);
        EXPECT_FALSE(row.reason.empty()) << "census line " << row.line << ": say why " << row.name
                                         << " is not built yet";
        if (registered.contains(row.address) && !unknown_addresses().contains(row.address)) {
            ADD_FAILURE() << "remove census line " << row.line << " (" << hex(row.address) << " " << row.name
                          << "): it is registered now, in section " << *registered[row.address].begin();
        }
    }

    std::map<uint32_t, std::string> missing; // address -> the first use that names it
    std::set<uint32_t> reached;
    for (const source_file& f : *files_) {
        for (const use& u : f.uses) {
            uint32_t address = 0;
            std::string problem;
            if (!resolve(f, u, address, problem)) {
                ADD_FAILURE() << f.path << ":" << u.line << ": `" << u.qualifier << "fn::" << u.name << "` " << problem;
                continue;
            }
            reached.insert(address);
            const auto in = registered.find(address);
            if (in == registered.end()) {
                if (!listed.contains(address)) {
                    missing.emplace(address, u.name + " (named at " + f.path + ":" + std::to_string(u.line) + ")");
                }
                continue;
            }
            for (uint32_t caller : runs_in[f.path]) {
                const bool loaded = std::any_of(in->second.begin(), in->second.end(), [&](uint32_t callee) {
                    return callee == us::main_segment || callee == caller || can_be_resident_together(caller, callee);
                });
                EXPECT_TRUE(loaded) << f.path << ":" << u.line << ": " << u.name << " at " << hex(address)
                                    << " is registered only in sections that share memory with section " << caller
                                    << ", where this code runs";
            }
        }
    }
    for (const auto& [address, what] : missing) {
        ADD_FAILURE() << "no routine is registered at " << hex(address) << " for " << what
                      << "; build it or add the census row\n| " << hex(address) << " | `"
                      << what.substr(0, what.find(' ')) << "` | <why it is not built yet> |";
    }
    for (const census_row& row : rows) {
        if (!reached.contains(row.address) && !registered.contains(row.address)) {
            ADD_FAILURE() << "remove census line " << row.line << " (" << hex(row.address) << " " << row.name
                          << "): no translated code names it any more";
        }
    }
}

// A stand-in for an unknown routine stays in the census: it names what is missing to build it.
TEST_F(RoutineCensus, EveryStandInForAnUnknownRoutineStaysListed) {
    std::map<uint32_t, std::string> listed;
    for (const census_row& row : read_census())
        listed.emplace(row.address, row.name);
    for (const us::routine_table& t : us::unknown_routine_tables()) {
        for (const us::routine_entry& e : t.routines) {
            const auto row = listed.find(e.vram);
            ASSERT_NE(row, listed.end()) << e.name << " at " << hex(e.vram)
                                         << " stands in for an unknown routine but has no census row";
            EXPECT_EQ(row->second, e.name);
        }
    }
}

// Census rows that turned out to be routines described under another name: the caller now names
// the describing routine, which is registered, and the row and its old name are gone.
struct bound_row {
    const char* old_name;
    uint32_t old_address;
    const char* routine;
    const char* caller; // relative to recomp/us
};
const bound_row bound_rows[] = {
    {"launch_kick_along_heading", 0xC01522C0, "play_requested_kick", "match/src/reception/holder_challenges.cpp"},
    {"choose_shootout_result_view", 0xC0490130, "get_shootout_result_kind", "match/src/shootout/shootout_cues.cpp"},
    {"start_goal_replay_cues", 0xC0143040, "request_match_cue_set", "match/src/replay/replay_viewer.cpp"},
    {"get_focus_object_z", 0xC0142100, "get_line_marker_z", "match/src/replay/replay_frames.cpp"},
    {"set_restart_view_camera", 0xC0143000, "create_line_marker", "match/src/replay/replay_view.cpp"},
    {"restore_restart_view", 0xC0143010, "free_line_marker", "match/src/replay/replay_view.cpp"},
    {"order_teams_for_phase", us::match::fn::assign_initial_human_control.addr.vram, "assign_initial_human_control",
     "match/src/phase/phase_control.cpp"},
    {"set_plate_column_view2", 0xC0179010, "show_packed_slot_value_badge_b",
     "screens/src/prematch/prematch_menu_sprites.cpp"},
    {"set_plate_column_b0", 0xC0179020, "show_packed_slot_attr1_badge",
     "screens/src/prematch/prematch_menu_sprites.cpp"},
    {"release_throw_in", 0xC0500840, "launch_set_piece_kick", "match/src/set_pieces/throw_in_taker.cpp"},
};

TEST_F(RoutineCensus, BoundRowsAreGoneAndTheirCallersReachTheDescribingRoutine) {
    std::set<uint32_t> registered;
    for (const recomp::CodeSection& s : us::code_sections()) {
        for (size_t i = 0; i < s.function_count; i++)
            registered.insert(s.ram + s.functions[i].offset);
    }
    const std::vector<census_row> rows = read_census();
    for (const bound_row& b : bound_rows) {
        SCOPED_TRACE(b.old_name);
        for (const census_row& row : rows) {
            EXPECT_NE(row.name, b.old_name) << "census line " << row.line;
            EXPECT_NE(row.address, b.old_address) << "census line " << row.line;
        }
        EXPECT_FALSE(constants_->contains(b.old_name)) << "the old name still stands for a routine";
        const auto file =
            std::find_if(files_->begin(), files_->end(), [&](const source_file& f) { return f.path == b.caller; });
        ASSERT_NE(file, files_->end()) << b.caller;
        bool reached = false;
        for (const use& u : file->uses) {
            uint32_t address = 0;
            std::string problem;
            if (u.name == b.routine && resolve(*file, u, address, problem)) {
                EXPECT_TRUE(registered.contains(address))
                    << b.routine << " at " << hex(address) << " is not registered";
                reached = true;
            }
            EXPECT_NE(u.name, b.old_name) << b.caller << ":" << u.line;
        }
        EXPECT_TRUE(reached) << b.caller << " does not call " << b.routine;
    }
}

// Names that stand for a routine at several addresses: the same routine copied into overlays of
// its own, one copy per section, which the game's screens give one name.
struct copied_routine {
    const char* name;
    std::set<uint32_t> addresses;
    const char* why;
};
constexpr const char* section_28_menu =
    "section 28's menu repeats section 27's, routine for routine, over its own cursor and tables";
const std::vector<copied_routine> copied_routines = {
    {"clear_screen_layer_flags",
     {0x802ACF80, 0x802B7C6C},
     "sections 41 and 45 each carry the reset of the screen layer flags"},
    {"menu_pointer_fade_routine", {0x802A82F0, 0x802B56D0}, section_28_menu},
    {"menu_item_palette_step", {0x802A8368, 0x802B5748}, section_28_menu},
    {"place_item_row_routine", {0x802A83DC, 0x802B57BC}, section_28_menu},
    {"place_cursor_row_routine", {0x802A842C, 0x802B580C}, section_28_menu},
    {"menu_cursor_step", {0x802A847C, 0x802B585C}, section_28_menu},
    {"menu_blink_step", {0x802A8510, 0x802B58F0}, section_28_menu},
    {"tactics_wait_entry",
     {0x802B1D88, 0x802C06CC},
     "the tactics screens of sections 33 and 35 each wait for their entry effect, then go on to "
     "their own frame step"},
};

// One name per game address: a name stands for one routine, at one address, unless it is one
// of the copies above (namesakes of one address, one per section sharing a slot, are one routine).
TEST_F(RoutineCensus, EachNameStandsForOneAddressButTheListedCopies) {
    std::map<std::string, std::set<uint32_t>> addresses;
    for (const auto& [name, c] : *constants_)
        addresses[name].insert(c.address);
    std::map<std::string, const copied_routine*> copies;
    for (const copied_routine& c : copied_routines) {
        EXPECT_TRUE(copies.emplace(c.name, &c).second) << c.name << " is listed twice";
    }
    auto list = [](const std::set<uint32_t>& at) {
        std::string out;
        for (uint32_t a : at)
            out += (out.empty() ? "" : ", ") + hex(a);
        return out;
    };
    for (const auto& [name, at] : addresses) {
        const auto copy = copies.find(name);
        if (copy == copies.end()) {
            EXPECT_EQ(at.size(), 1u) << "`" << name << "` names routines at " << list(at)
                                     << ": give each address its own name";
        } else {
            EXPECT_EQ(at, copy->second->addresses)
                << "`" << name << "` is listed as a copy at " << list(copy->second->addresses) << " ("
                << copy->second->why << ") but names " << list(at);
        }
    }
    for (const copied_routine& c : copied_routines) {
        EXPECT_TRUE(addresses.contains(c.name)) << "`" << c.name << "` is listed as a copy but names no routine";
    }
}

// The scan itself finds what the code names, in the forms the code uses.
TEST_F(RoutineCensus, ScanFindsQualifiedAliasedAndPlainUsesAndSkipsComments) {
    const support::TempDir dir;
    const fs::path file = dir / "sample.cpp";
    std::ofstream(file) << "#include \"helpers.hpp\"\n"
                           "namespace us::match {\n"
                           "namespace kernel_text = frontend::fn;\n"
                           "// fn::in_a_comment is not a use\n"
                           "void f() { r.call(fn::plain); r.call<float>(engine::fn::qualified, 1);\n"
                           "  kernel_text::aliased; /* fn::in_a_block */ const char* s = \"fn::in_a_string\"; }\n"
                           "static constexpr routine_entry table[] = { US_ROUTINE(f) };\n"
                           "}\n";
    const source_file f = scan(dir.path(), file);
    EXPECT_EQ(f.ns, "us::match");
    EXPECT_EQ(f.own_routines, std::set<std::string>{"f"});
    EXPECT_EQ(f.includes, std::set<std::string>{"helpers.hpp"});
    std::vector<std::string> seen;
    for (const use& u : f.uses)
        seen.push_back(u.qualifier + u.name + "@" + std::to_string(u.line));
    EXPECT_EQ(seen, (std::vector<std::string>{"plain@5", "engine::qualified@5", "frontend::aliased@6"}));
}

} // namespace
