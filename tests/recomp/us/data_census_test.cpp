// Every address the match's address headers mark as the cartridge's data (declared inside their
// `rom_data` namespaces) must hold something in the synthetic image of release A that the
// whole-game runs play, where the section the match loads it with carries it (the section its
// header's namespace names, when it names one), or be listed in
// tests/support/unwritten_match_data.md with the reason the image leaves it zero. The list must
// shrink with the image: a listed address the image now writes, or that no header marks any more,
// fails as well, and so does a row out of address order. A table left zero is named with the
// routines that read it.
//
// A written table is checked entry by entry: every entry of a table of routine addresses names a
// routine the function lookup registers, or is a null that tests/support/zero_match_data_entries.md
// documents; a table of values or records has no all-zero entry unless that list's row for it
// names the entry and says why. A table whose declared size runs into the next marked address of
// its section overlaps its neighbour, and is named, unless the documents lay the two over each
// other (its entries are then checked up to the neighbour's start). The gatherer of the marked data refuses a
// `rom_data` line it cannot read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "list_table.hpp"
#include "support/rom_builder.hpp"
#include "librecomp/sections.hpp"
#include "recomp_us/release_a.hpp"
#include "synthetic_friendly_run.hpp"
#include "us_common/sections.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fs = std::filesystem;

struct datum {
    std::string ns, name;
    uint32_t address, bytes, entry_bytes;
    // `values`, `records`, `routines` or `unsized`, as the gatherer names it.
    std::string kind;
};

// The marked data constants, as the address headers declare them.
std::vector<datum> read_data() {
    std::vector<datum> out;
    std::ifstream in(US_ROM_DATA);
    for (std::string line; std::getline(in, line);) {
        std::stringstream s(line);
        std::string ns, name, address, bytes, entry, kind;
        std::getline(s, ns, '\t');
        std::getline(s, name, '\t');
        std::getline(s, address, '\t');
        std::getline(s, bytes, '\t');
        std::getline(s, entry, '\t');
        std::getline(s, kind);
        out.push_back({ns, name, static_cast<uint32_t>(std::stoul(address, nullptr, 16)),
                       static_cast<uint32_t>(std::stoul(bytes)), static_cast<uint32_t>(std::stoul(entry)), kind});
    }
    return out;
}

using listed = list_table::address_row;
using list_table::hex;

// The list's rows: `| 0x801DB8E0 | name | why the image leaves it zero |`.
std::vector<listed> read_list() {
    std::vector<size_t> short_rows;
    std::vector<listed> rows = list_table::address_rows(UNWRITTEN_MATCH_DATA, short_rows);
    for (const size_t n : short_rows) {
        ADD_FAILURE() << "list line " << n << " wants an address, a name and a reason";
    }
    for (const listed& row : rows) {
        EXPECT_FALSE(row.reason.empty()) << "list line " << row.line << " gives no reason";
    }
    return rows;
}

// A row of the list of zero entries: `| 0x801ED3B0 | name | 0, 3-5 | why they are zero |`; the
// entries by index (a range `a-b` takes both ends), or `every` for a table whose every entry may
// be zero.
struct zero_row {
    uint32_t address;
    std::string name;
    std::set<uint32_t> entries;
    bool every;
    std::string reason;
    size_t line;
};

std::vector<zero_row> read_zero_rows(const std::string& path) {
    std::vector<zero_row> out;
    std::ifstream in(path);
    std::string line;
    for (size_t n = 1; std::getline(in, line); n++) {
        if (!line.starts_with("| 0x"))
            continue;
        const std::vector<std::string> c = list_table::cells(line);
        if (c.size() < 4 || c[3].empty()) {
            ADD_FAILURE() << path << " line " << n << " wants an address, a name, the entries and a reason";
            continue;
        }
        zero_row row{static_cast<uint32_t>(std::stoul(c[0], nullptr, 16)), c[1], {}, c[2] == "every", c[3], n};
        std::stringstream entries(c[2]);
        for (std::string e; !row.every && std::getline(entries, e, ',');) {
            const size_t dash = e.find('-');
            const uint32_t first = static_cast<uint32_t>(std::stoul(e.substr(0, dash)));
            const uint32_t last = dash == std::string::npos ? first : static_cast<uint32_t>(std::stoul(e.substr(dash + 1)));
            for (uint32_t i = first; i <= last; i++)
                row.entries.insert(i);
        }
        out.push_back(std::move(row));
    }
    return out;
}

uint32_t big_endian_word(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// The entries of one table's bytes (`size` of them, from its first) that break its kind's rule,
// each named by its index and address: a routine table's entry that names no registered routine,
// or is a null `zeros` does not document; a value or record table's all-zero entry `zeros` does
// not name. A plain address without a size is not a table the census can take apart.
std::vector<std::string> entry_faults(const datum& d, const uint8_t* bytes, size_t size,
                                      const std::set<uint32_t>& registered, const zero_row* zeros) {
    std::vector<std::string> out;
    if (d.kind == "unsized" || d.entry_bytes == 0)
        return out;
    const auto allowed = [zeros](uint32_t i) { return zeros != nullptr && (zeros->every || zeros->entries.contains(i)); };
    for (uint32_t i = 0; (i + 1) * d.entry_bytes <= size && (i + 1) * d.entry_bytes <= d.bytes; i++) {
        const uint8_t* entry = bytes + i * d.entry_bytes;
        const std::string where = "entry " + std::to_string(i) + " (" + hex(d.address + i * d.entry_bytes) + ")";
        if (d.kind == "routines") {
            const uint32_t word = big_endian_word(entry);
            if (word == 0 && !allowed(i)) {
                out.push_back(where + " is a null no row documents");
            } else if (word != 0 && !registered.contains(word)) {
                out.push_back(where + " names no routine: " + hex(word));
            }
            continue;
        }
        if (std::all_of(entry, entry + d.entry_bytes, [](uint8_t b) { return b == 0; }) && !allowed(i)) {
            out.push_back(where + " is all zero");
        }
    }
    return out;
}

// Every routine address the function lookup registers, in any section.
std::set<uint32_t> registered_routines() {
    std::set<uint32_t> out;
    for (const recomp::CodeSection& s : us::code_sections()) {
        for (size_t i = 0; i < s.function_count; i++)
            out.insert(s.ram + s.functions[i].offset);
    }
    return out;
}

// The sections the match loads its data with, in the order their shared slots are taken in a
// friendly (the tactics and open-play modules before the scenes that share their slots), and the
// front-end kernel that keeps the formations.
constexpr uint32_t match_data_sections[] = {1, 2, 4, 5, 17, 23, 24, 49, 50, 51, 55, 52, 53, 54};

// The section a header's namespace names its data by (`us::match::s9::ram` is section 9's), or
// -1 when the namespace names none.
int named_section(const std::string& ns) {
    static const std::regex section_part(R"(::s(\d+)(::|$))");
    std::smatch m;
    return std::regex_search(ns, m, section_part) ? std::stoi(m[1].str()) : -1;
}

// Where the image may keep `d`: the ROM offset in the section its header's namespace names, when
// it names one (the section whose routines read it, where the other sections of its slot hold
// bytes of their own); otherwise the ROM offsets of every section the match loads that holds its
// address (sections that share a slot hold the same addresses). None when no such section holds
// it. The front-end kernel's data (its player database among it) lies under the match logic's
// sections, which replace it before the match runs: it carries only the front-end world's data.
std::vector<uint32_t> rom_offsets(const datum& d) {
    const uint32_t vram = d.address;
    std::vector<uint32_t> out;
    const auto in_data = [vram](const us::section_row& s) { return vram >= s.vram && vram < s.bss; };
    if (const int n = named_section(d.ns); n >= 0) {
        if (static_cast<uint32_t>(n) >= us::section_count) {
            return out;
        }
        const us::section_row& s = us::section(static_cast<uint32_t>(n));
        if (in_data(s)) {
            out.push_back(s.rom_start + (vram - s.vram));
        }
        return out;
    }
    const us::section_row& main = us::section(0);
    if (in_data(main)) {
        out.push_back(main.rom_start + (vram - main.vram));
    }
    const uint32_t database = us::ram::player_database.addr;
    const bool in_database = vram >= database && vram - database < us::ram::player_database.bytes;
    for (const uint32_t n : match_data_sections) {
        if (n == us::front_end_kernel_section && (in_database || d.ns.rfind("us::scene3d::", 0) != 0)) {
            continue;
        }
        const us::section_row& s = us::section(n);
        if (in_data(s)) {
            out.push_back(s.rom_start + (vram - s.vram));
        }
    }
    return out;
}

// The routines of the translated code that name `name`: the routine each use lies in.
std::set<std::string> readers_of(const std::string& name) {
    static std::map<fs::path, std::string>* sources = [] {
        auto* out = new std::map<fs::path, std::string>;
        for (const auto& e : fs::recursive_directory_iterator(US_SOURCE_DIR)) {
            if (e.is_regular_file() && (e.path().extension() == ".cpp" || e.path().extension() == ".hpp")) {
                std::ifstream in(e.path());
                std::ostringstream s;
                s << in.rdbuf();
                (*out)[e.path()] = s.str();
            }
        }
        return out;
    }();
    static const std::regex routine_start(R"(routine\s+r\(\s*rdram\s*,\s*ctx\s*,\s*[\w:]*fn::(\w+)\s*\))");
    const std::regex use("\\b" + name + "\\b");
    std::set<std::string> out;
    for (const auto& [path, text] : *sources) {
        std::vector<std::pair<size_t, std::string>> starts;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), routine_start); it != std::sregex_iterator();
             ++it) {
            starts.emplace_back(it->position(), (*it)[1].str());
        }
        for (auto it = std::sregex_iterator(text.begin(), text.end(), use); it != std::sregex_iterator(); ++it) {
            const size_t at = it->position();
            std::string reader = fs::relative(path, US_SOURCE_DIR).generic_string();
            for (const auto& [start, routine] : starts) {
                if (start < at)
                    reader = routine;
            }
            out.insert(reader);
        }
    }
    return out;
}

class DataCensus : public testing::Test {
protected:
    static void SetUpTestSuite() { image_ = new std::vector<uint8_t>(synthetic_image::release_a().build()); }
    static void TearDownTestSuite() {
        delete image_;
        image_ = nullptr;
    }
    // Whether the image holds a non-zero byte in the data's first bytes (its declared size, or a
    // word when the header gives none) in a section that holds the address.
    static bool written(const datum& d) {
        const uint32_t n = d.bytes != 0 ? d.bytes : 4;
        for (const uint32_t offset : rom_offsets(d)) {
            for (uint32_t i = 0; i < n && offset + i < image_->size(); i++) {
                if ((*image_)[offset + i] != 0)
                    return true;
            }
        }
        return false;
    }
    static std::vector<uint8_t>* image_;
};
std::vector<uint8_t>* DataCensus::image_ = nullptr;

TEST_F(DataCensus, EveryMarkedTableIsWrittenOrListedWithItsReason) {
    const std::vector<datum> data = read_data();
    ASSERT_FALSE(data.empty()) << "no marked data read from " << US_ROM_DATA;
    const std::vector<listed> list = read_list();
    std::map<uint32_t, const listed*> by_address;
    for (const listed& row : list)
        by_address[row.address] = &row;
    size_t left = 0;
    for (const datum& d : data) {
        if (written(d))
            continue;
        left++;
        if (by_address.count(d.address) == 0) {
            std::string readers;
            for (const std::string& r : readers_of(d.name))
                readers += " " + r;
            ADD_FAILURE() << d.ns << "::" << d.name << " (" << hex(d.address) << ") is left zero by the image"
                          << (rom_offsets(d).empty() ? " (no section the match loads holds it)" : "") << "; read by"
                          << (readers.empty() ? " nothing" : readers) << ". Write it, or list it with the reason.";
        }
    }
    std::printf("marked data: %zu, written by the image: %zu, listed: %zu\n", data.size(), data.size() - left,
                list.size());
}

TEST_F(DataCensus, TheListHoldsOnlyMarkedTablesTheImageLeavesZeroInAddressOrder) {
    const std::vector<datum> data = read_data();
    std::map<uint32_t, const datum*> marked;
    for (const datum& d : data)
        marked[d.address] = &d;
    const std::vector<listed> list = read_list();
    for (size_t i = 0; i < list.size(); i++) {
        const listed& row = list[i];
        SCOPED_TRACE("list line " + std::to_string(row.line) + ": " + hex(row.address) + " " + row.name);
        if (i > 0) {
            EXPECT_LT(list[i - 1].address, row.address) << "rows in address order, one each";
        }
        const auto it = marked.find(row.address);
        if (it == marked.end()) {
            ADD_FAILURE() << "no header marks this address as the cartridge's data";
            continue;
        }
        EXPECT_EQ(it->second->name, row.name);
        EXPECT_FALSE(written(*it->second)) << "the image writes it now: the row goes";
    }
}

// Tables the game's own data lays over each other: the reader of the first may index past the
// next one's start, by the count the documents give it.
struct documented_overlap {
    const char* table;
    const char* neighbour;
    const char* why;
};
constexpr const char* action_ids_past_137 =
    "the frame loop indexes the handler table by any id the dispatcher stored (0 to 200), one word each from "
    "0x801ED3B0, while the overlay's data holds other tables from 0x801ED5D8 (the word of id 138) on";
constexpr documented_overlap documented_overlaps[] = {
    {"action_handler_table", "replay_camera_presets", action_ids_past_137},
    {"action_handler_table", "speed_icon_images", action_ids_past_137},
    {"action_handler_table", "emblem_handlers", action_ids_past_137},
    {"action_handler_table", "emblem_choice_bounds", action_ids_past_137},
    {"action_handler_table", "position_masks", action_ids_past_137},
    {"action_handler_table", "situation_tally_bonus", action_ids_past_137},
    {"action_handler_table", "trait_tally_bonus", action_ids_past_137},
    {"follower_level_masks", "receiver_marker_level_masks",
     "both are indexed by the team's level byte (8 levels) and start 12 bytes apart, so levels 6 and 7 of the "
     "first read the second's first two masks"},
    {"marking_phases", "lane_entries",
     "the marking steps index it by the play phase (0 to 17) from 0x801DBC8C, while the lane draw's entries start "
     "16 bytes on, so phases 16 and 17 read the first two entries as their marking bytes"},
    {"look_turn_animations", "tired_dribble_run_animations",
     "the look and turn picks one of three halfwords from 0x801DB83C, while the tired figure's dribble runs by "
     "speed class start 4 bytes on, so its third animation is the tired dribble run of class 0"},
    {"corner_variants", "corner_attack_lists",
     "the corner placements index it by team id x 3 + the set-piece variant for every one of the 114 team ids, "
     "while the attackers' pointer table starts 328 bytes on (109 ids and a byte), so ids 109 to 113 read its "
     "first words' bytes as variants"},
};

// The bytes of `d` that are its own: up to the first neighbour the documents lay over it, whose
// entries those bytes are.
uint32_t own_bytes(const datum& d, const std::vector<datum>& data) {
    uint32_t out = d.bytes;
    for (const documented_overlap& o : documented_overlaps) {
        if (d.name != o.table)
            continue;
        for (const datum& e : data) {
            if (e.name == o.neighbour && e.address > d.address)
                out = std::min(out, e.address - d.address);
        }
    }
    return out;
}

// The marked tables the image writes (the list's rows aside), each checked entry by entry in the
// section that carries it.
TEST_F(DataCensus, EveryWrittenTableHoldsEachEntryByItsKind) {
    const std::vector<datum> data = read_data();
    std::set<uint32_t> unwritten;
    for (const listed& row : read_list())
        unwritten.insert(row.address);
    std::map<uint32_t, const zero_row*> zeros;
    const std::vector<zero_row> rows = read_zero_rows(ZERO_MATCH_DATA_ENTRIES);
    for (const zero_row& row : rows)
        zeros[row.address] = &row;
    const std::set<uint32_t> registered = registered_routines();
    size_t tables = 0, entries = 0;
    for (const datum& d : data) {
        if (d.kind == "unsized" || unwritten.contains(d.address) || !written(d))
            continue;
        const auto z = zeros.find(d.address);
        // The section that carries the table: the one where it breaks its rule least.
        std::vector<std::string> least;
        bool first = true;
        for (const uint32_t offset : rom_offsets(d)) {
            if (offset >= image_->size())
                continue;
            const size_t size = std::min<size_t>(image_->size() - offset, own_bytes(d, data));
            std::vector<std::string> faults =
                entry_faults(d, image_->data() + offset, size, registered, z == zeros.end() ? nullptr : z->second);
            if (first || faults.size() < least.size())
                least = std::move(faults);
            first = false;
        }
        tables++;
        entries += d.entry_bytes == 0 ? 0 : d.bytes / d.entry_bytes;
        for (const std::string& f : least) {
            ADD_FAILURE() << d.ns << "::" << d.name << " (" << hex(d.address) << ", " << d.kind << "): " << f
                          << ". Write it, or give the entry its row in zero_match_data_entries.md with the reason.";
        }
    }
    for (const zero_row& row : rows) {
        const auto it = std::find_if(data.begin(), data.end(), [&](const datum& d) { return d.address == row.address; });
        if (it == data.end() || it->name != row.name || it->kind == "unsized") {
            ADD_FAILURE() << "zero entries line " << row.line << ": " << hex(row.address) << " " << row.name
                          << " is no sized table the headers mark";
            continue;
        }
        for (const uint32_t e : row.entries) {
            EXPECT_LT(e, it->bytes / it->entry_bytes) << "zero entries line " << row.line << " names an entry past "
                                                      << row.name << "'s end";
        }
    }
    std::printf("tables checked entry by entry: %zu (%zu entries), rows of zero entries: %zu\n", tables, entries,
                rows.size());
}

// A table's declared size ends before the next marked address of the section that holds it,
// unless the two are a documented overlap.
TEST_F(DataCensus, NoTableOfItsDeclaredSizeRunsIntoItsNeighbour) {
    const std::vector<datum> data = read_data();
    std::map<uint32_t, std::vector<const datum*>> at_offset;
    for (const datum& d : data) {
        for (const uint32_t offset : rom_offsets(d))
            at_offset[offset].push_back(&d);
    }
    for (const datum& d : data) {
        if (d.bytes == 0)
            continue;
        for (const uint32_t offset : rom_offsets(d)) {
            for (auto it = at_offset.upper_bound(offset); it != at_offset.end() && it->first < offset + d.bytes; ++it) {
                for (const datum* e : it->second) {
                    const bool documented =
                        std::any_of(std::begin(documented_overlaps), std::end(documented_overlaps),
                                    [&](const documented_overlap& o) { return d.name == o.table && e->name == o.neighbour; });
                    if (documented)
                        continue;
                    ADD_FAILURE() << d.name << " (" << hex(d.address) << ", " << d.bytes << " bytes) runs into "
                                  << e->name << " (" << hex(e->address) << ")";
                }
            }
        }
    }
}

// The entry check names the entry that breaks its table's rule, and passes a documented zero.
TEST(DataCensusCheck, NamesTheEntryThatBreaksItsTablesRule) {
    const std::set<uint32_t> registered = {0x80201000, 0x80201040};
    const zero_row second_null{0x80270000, "t", {1}, false, "slot 1 has no handler", 1};
    struct row {
        const char* what;
        datum table;
        std::vector<uint8_t> bytes;
        const zero_row* zeros;
        std::vector<std::string> faults;
    } rows[] = {
        {"a routine table whose entry names no routine",
         {"ns", "t", 0x80270000, 12, 4, "routines"},
         {0x80, 0x20, 0x10, 0x00, 0x80, 0x20, 0x10, 0x40, 0x80, 0x20, 0x10, 0x44},
         nullptr,
         {"entry 2 (0x80270008) names no routine: 0x80201044"}},
        {"a routine table's undocumented null",
         {"ns", "t", 0x80270000, 8, 4, "routines"},
         {0x80, 0x20, 0x10, 0x00, 0, 0, 0, 0},
         nullptr,
         {"entry 1 (0x80270004) is a null no row documents"}},
        {"a routine table's documented null", {"ns", "t", 0x80270000, 8, 4, "routines"}, {0x80, 0x20, 0x10, 0x00, 0, 0, 0, 0},
         &second_null, {}},
        {"a record table with an all-zero entry",
         {"ns", "t", 0x80270000, 18, 6, "records"},
         {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0},
         nullptr,
         {"entry 1 (0x80270006) is all zero"}},
        {"a value table whose zero the row names", {"ns", "t", 0x80270000, 4, 2, "values"}, {0, 7, 0, 0}, &second_null, {}},
        {"a plain address is no table", {"ns", "t", 0x80270000, 0, 0, "unsized"}, {0, 0, 0, 0}, nullptr, {}},
    };
    for (const row& r : rows) {
        EXPECT_EQ(entry_faults(r.table, r.bytes.data(), r.bytes.size(), registered, r.zeros), r.faults) << r.what;
    }
}

// The census's list holds the marks of every address header, wherever a header marks the
// cartridge's data: each address a `rom_data` namespace of any header declares is on the list,
// under its name.
TEST(DataCensusList, EveryAddressHeadersMarksAreOnTheList) {
    std::set<std::pair<std::string, uint32_t>> listed;
    for (const datum& d : read_data())
        listed.insert({d.name, d.address});
    // Each statement of a block on its own: a pattern over a whole header's block recurses once a
    // character and runs out of stack on the longest headers.
    static const std::regex mark(R"(constexpr\s+[^;]*?\b(\w+)\s*(?:\{\s*|=\s*)(0x[0-9A-Fa-f]+))");
    static const std::string opening = "inline namespace rom_data {", closing = "} // namespace rom_data";
    size_t headers = 0;
    for (const auto& e : fs::directory_iterator(US_ADDRESS_HEADERS)) {
        if (e.path().extension() != ".hpp")
            continue;
        std::ifstream in(e.path());
        std::ostringstream text;
        text << in.rdbuf();
        const std::string all = text.str();
        bool marks = false;
        for (size_t at = all.find(opening); at != std::string::npos; at = all.find(opening, at)) {
            const size_t end = all.find(closing, at);
            ASSERT_NE(end, std::string::npos) << e.path().filename().string() << ": a rom_data block that does not end";
            std::istringstream body(all.substr(at + opening.size(), end - at - opening.size()));
            at = end;
            for (std::string statement; std::getline(body, statement, ';');) {
                for (auto m = std::sregex_iterator(statement.begin(), statement.end(), mark); m != std::sregex_iterator(); ++m) {
                    marks = true;
                    const std::string name = (*m)[1].str();
                    const uint32_t address = static_cast<uint32_t>(std::stoul((*m)[2].str(), nullptr, 16));
                    EXPECT_TRUE(listed.contains({name, address}))
                        << e.path().filename().string() << ": " << name << " (" << hex(address) << ") is not on the census's list";
                }
            }
        }
        headers += marks ? 1 : 0;
    }
    EXPECT_GE(headers, 3u) << "the match's, the 3D scene's and the 2D layer's headers mark the cartridge's data";
}

// The generator of the census's list reads every address a `rom_data` namespace declares, with
// its size, counts named by the headers' count constants included; a line it cannot read ends its
// run naming the line, so that no table drops out of the census unseen.
struct generator_case {
    const char* what;
    const char* rom_data_lines;
    bool refused;
    const char* expected; // the list's line, or the words the refusal names
};
const generator_case generator_cases[] = {
    {"a count of a count constant", "constexpr global_array<uint16_t, levels> by_level{0x801DB000};", false,
     "us::match::ram\tby_level\t0x801DB000\t10\t2\tvalues"},
    {"a count that multiplies one", "constexpr global_array<uint8_t, 2 * levels> by_side{0x801DB010};", false,
     "us::match::ram\tby_side\t0x801DB010\t10\t1\tvalues"},
    {"a plain address", "constexpr uint32_t table = 0x801DB020;", false, "us::match::ram\ttable\t0x801DB020\t0\t0\tunsized"},
    {"a table of records", "constexpr rom_table<6, levels + 1> rows{0x801DB050};", false,
     "us::match::ram\trows\t0x801DB050\t36\t6\trecords"},
    {"a table of routine addresses", "constexpr global_array<routine_address, levels> handlers{0x801DB060};", false,
     "us::match::ram\thandlers\t0x801DB060\t20\t4\troutines"},
    {"a count named with its namespace", "constexpr global_array<int16_t, ::us::match::ram::levels> t{0x801DB070};",
     false, "us::match::ram\tt\t0x801DB070\t10\t2\tvalues"},
    {"two declarations on one line", "constexpr global_array<uint8_t, 4> a{0x801DB080}, b{0x801DB090};", true,
     "a{0x801DB080}"},
    {"a type whose size is not known", "constexpr some_record r{0x801DB0A0};", true, "some_record"},
    {"a count no constant gives", "constexpr global_array<uint8_t, 3 * unknown_count> by_kind{0x801DB030};", true,
     "unknown_count"},
    {"a declaration the pattern cannot read", "constexpr global_array<uint8_t, (levels)> odd{0x801DB040};", true,
     "odd{0x801DB040}"},
};

TEST(DataCensusList, TheGeneratorReadsEveryRomDataLineOrRefusesIt) {
    const support::TempDir dir;
    for (const generator_case& c : generator_cases) {
        SCOPED_TRACE(c.what);
        const fs::path header = dir / "match.hpp", list = dir / "rom_data.tsv", log = dir / "log.txt";
        std::ofstream(header) << "namespace us::match::ram {\nconstexpr uint32_t levels = 5;\ninline namespace rom_data {\n"
                              << c.rom_data_lines << "\n} // namespace rom_data\n} // namespace us::match::ram\n";
        fs::remove(list);
        const std::string command = std::string(VELMORA_PYTHON) + " " + ROUTINE_ADDRESS_SCRIPT + " --data " +
                                    list.string() + " " + header.string() + " > " + log.string() + " 2>&1";
        const int status = std::system(command.c_str());
        std::stringstream said;
        said << std::ifstream(log).rdbuf();
        if (c.refused) {
            EXPECT_NE(status, 0) << said.str();
            EXPECT_NE(said.str().find(c.expected), std::string::npos) << said.str();
            EXPECT_FALSE(fs::exists(list)) << "no list is written";
        } else {
            ASSERT_EQ(status, 0) << said.str();
            std::stringstream written;
            written << std::ifstream(list).rdbuf();
            EXPECT_EQ(written.str(), std::string(c.expected) + "\n");
        }
    }
}

} // namespace
