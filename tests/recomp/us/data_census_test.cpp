// Every address the match's address headers mark as the cartridge's data (declared inside their
// `rom_data` namespaces) must hold something in the synthetic image of release A that the
// whole-game runs play, where the section the match loads it with carries it (the section its
// header's namespace names, when it names one), or be listed in
// tests/support/unwritten_match_data.md with the reason the image leaves it zero. The list must
// shrink with the image: a listed address the image now writes, or that no header marks any more,
// fails as well, and so does a row out of address order. A table left zero is named with the
// routines that read it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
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
#include "synthetic_friendly_run.hpp"
#include "us_common/sections.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fs = std::filesystem;

struct datum {
    std::string ns, name;
    uint32_t address, bytes;
};

// The marked data constants, as the address headers declare them.
std::vector<datum> read_data() {
    std::vector<datum> out;
    std::ifstream in(US_ROM_DATA);
    for (std::string line; std::getline(in, line);) {
        std::stringstream s(line);
        std::string ns, name, address, bytes;
        std::getline(s, ns, '\t');
        std::getline(s, name, '\t');
        std::getline(s, address, '\t');
        std::getline(s, bytes);
        out.push_back({ns, name, static_cast<uint32_t>(std::stoul(address, nullptr, 16)),
                       static_cast<uint32_t>(std::stoul(bytes))});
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
     "us::match::ram\tby_level\t0x801DB000\t10"},
    {"a count that multiplies one", "constexpr global_array<uint8_t, 2 * levels> by_side{0x801DB010};", false,
     "us::match::ram\tby_side\t0x801DB010\t10"},
    {"a plain address", "constexpr uint32_t table = 0x801DB020;", false, "us::match::ram\ttable\t0x801DB020\t0"},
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
