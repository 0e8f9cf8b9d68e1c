#pragma once
// The rows of the Markdown tables the census lists keep: `| a | `b` | c |` as its cells, each
// trimmed of spaces and of the backticks around a name.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace list_table {

inline std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream s(line.substr(line.starts_with("|") ? 1 : 0));
    for (std::string c; std::getline(s, c, '|');) {
        const auto first = c.find_first_not_of(" `");
        const auto last = c.find_last_not_of(" `");
        out.push_back(first == std::string::npos ? std::string() : c.substr(first, last - first + 1));
    }
    return out;
}

// A row of a list of addresses, `| 0x802B57E4 | name | reason |`, and the line it stands on.
struct address_row {
    uint32_t address;
    std::string name, reason;
    size_t line;
};

// The address rows of a list; the line numbers of rows with fewer than three cells go to
// `short_rows` instead.
inline std::vector<address_row> address_rows(const std::string& path, std::vector<size_t>& short_rows) {
    std::vector<address_row> rows;
    std::ifstream in(path);
    std::string line;
    for (size_t n = 1; std::getline(in, line); n++) {
        if (!line.starts_with("| 0x"))
            continue;
        const std::vector<std::string> c = cells(line);
        if (c.size() < 3) {
            short_rows.push_back(n);
            continue;
        }
        rows.push_back({static_cast<uint32_t>(std::stoul(c[0], nullptr, 16)), c[1], c[2], n});
    }
    return rows;
}

inline std::string hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", v);
    return buf;
}

} // namespace list_table
